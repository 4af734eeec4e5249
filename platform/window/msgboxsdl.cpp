// The message box itself, shown with SDL in the calling process; the host
// program (msgboxhost/) and the in-process fallback of msgbox.cpp use it.
#include <SDL.h>

#include <cstddef>
#include <vector>

#include "platform/window/msgbox.h"

namespace plat {
namespace {

// Turns a Windows-style type value into SDL buttons, an icon and an answer id. The low four bits
// pick the button set, the next four the icon, and two higher bits the default button.
// DefaultAnswer and ShowMessageBoxHere share the same table and index rule, so a headless answer
// matches the button that Return would press.
struct Button {
  int id;
  const char* text;
};

std::vector<Button> ButtonsOf(unsigned type) {
  switch (type & 0xf) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

std::size_t DefaultIndex(unsigned type, std::size_t count) {
  // An index past the set falls back to the first button: MB_YESNO | MB_DEFBUTTON3 gives 2 with
  // two buttons, so Yes.
  std::size_t i = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
  return i < count ? i : 0;
}

}  // namespace

int DefaultAnswer(unsigned type) {
  std::vector<Button> b = ButtonsOf(type);
  // ButtonsOf returns at least OK, so the index is valid.
  return b[DefaultIndex(type, b.size())].id;
}

int ClosedAnswer(unsigned type) {
  // The default-button bits play no part here.
  switch (type & 0xf) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
  }
}

int ShowMessageBoxHere(const char* text, const char* caption, unsigned type) {
  std::vector<Button> buttons = ButtonsOf(type);
  std::vector<SDL_MessageBoxButtonData> data;
  std::size_t def = DefaultIndex(type, buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    SDL_MessageBoxButtonData d{};
    d.buttonid = buttons[i].id;
    d.text = buttons[i].text;
    if (i == def) d.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    data.push_back(d);
  }
  SDL_MessageBoxData box{};
  unsigned icon = type & 0xf0;
  // MB_ICONQUESTION and no icon both show as information.
  box.flags = icon == MB_ICONERROR ? SDL_MESSAGEBOX_ERROR
              : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                       : SDL_MESSAGEBOX_INFORMATION;
  box.title = caption ? caption : "";
  box.message = text ? text : "";
  box.numbuttons = static_cast<int>(data.size());
  // Borrows the vector's storage, so data must not grow after this.
  box.buttons = data.data();
  int pressed = -1;
  // A negative id counts as failure too; MessageBoxA then answers DefaultAnswer.
  if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) return -1;
  return pressed;
}

}  // namespace plat
