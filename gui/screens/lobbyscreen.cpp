// Helpers shared by the lobby screens (see lobbyscreen.h).
#include "gui/screens/lobbyscreen.h"

#include "game/startup/resdll.h"
#include "gui/framework/dialog.h"
#include "gui/framework/edit.h"
#include "gui/framework/gui.h"

namespace lobbyscreen {

// Resolves dialog controls by id and passes a missing dialog, a window that is no dialog or a
// missing control on as null, which the caption reader turns into an empty text.
CGUI_Window* Control(CGUI_Window* dialog, const char* id) {
  auto* d = dynamic_cast<CGUI_Dialog*>(dialog);
  return d ? d->FindControl(id) : nullptr;
}

// A control that exists but is no CGUI_Edit also gives null.
CGUI_Edit* Edit(CGUI_Window* dialog, const char* id) { return dynamic_cast<CGUI_Edit*>(Control(dialog, id)); }

std::string Caption(CGUI_Window* dialog, const char* id) {
  std::string text;
  if (CGUI_Window* w = Control(dialog, id)) w->GetCaption(text);
  return text;
}

void ShowMessage(int id) {
  char text[256];
  if (Res_LoadString(id, text, sizeof text)) GUI_MessageBox(text, nullptr, 1, nullptr);
}

}  // namespace lobbyscreen
