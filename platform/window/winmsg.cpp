#include "platform/window/winmsg.h"

#include <SDL2/SDL.h>

#include <deque>
#include <string>

#include "platform/graphics/glbridge.h"
#include "platform/window/input.h"
#include "platform/window/windowlost.h"
#include "platform/window/winkeys.h"

namespace plat {
namespace {

// Messages made ahead of SDL's queue: posted ones, and the further WM_CHAR
// of a text that held more than one byte.
std::deque<MSG> g_posted;

bool IsInputMessage(UINT m) { return (m >= WM_KEYDOWN && m <= WM_IME_COMPOSITION) || (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL); }

HWND WindowOf(Uint32 id) { return SDL_GetWindowFromID(id); }

// The message of one SDL event; false when the event has none (it still
// reached the input devices).
bool Translate(const SDL_Event& e, MSG* msg) {
  *msg = MSG{nullptr, 0, 0, 0};
  switch (e.type) {
    case SDL_QUIT:
      msg->message = WM_QUIT;
      return true;
    case SDL_WINDOWEVENT:
      msg->hwnd = WindowOf(e.window.windowID);
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          msg->message = WM_CLOSE;
          return true;
        case SDL_WINDOWEVENT_MOVED:
          msg->message = WM_MOVE;
          msg->lParam = MAKELPARAM(e.window.data1, e.window.data2);
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          msg->message = WM_ACTIVATE;
          msg->wParam = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? WA_ACTIVE : WA_INACTIVE;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
          msg->message = WM_PAINT;
          return true;
        default:
          return false;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      unsigned vk = SDLKeyToVirtualKey(e.key.keysym.sym);
      if (!vk) return false;
      msg->hwnd = WindowOf(e.key.windowID);
      msg->message = e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP;
      msg->wParam = vk;
      // The keys that type a control character follow their key-down with
      // it, as the window system's character translation does; the text
      // input of the window system gives none for them. Edits send a line
      // on character 13 and clear on 27.
      if (e.type == SDL_KEYDOWN && (vk == 0x0D || vk == 0x1B || vk == 0x08 || vk == 0x09))
        g_posted.push_back(MSG{msg->hwnd, WM_CHAR, vk, 1});
      return true;
    }
    case SDL_TEXTINPUT: {
      std::string text = Utf8ToCp949(e.text.text);
      if (text.empty()) return false;
      HWND w = WindowOf(e.text.windowID);
      for (std::size_t i = 1; i < text.size(); ++i)
        g_posted.push_back(MSG{w, WM_CHAR, static_cast<unsigned char>(text[i]), 1});
      *msg = MSG{w, WM_CHAR, static_cast<unsigned char>(text[0]), 1};
      return true;
    }
    case SDL_TEXTEDITING: {
      // A double-byte character in composition, or the end of the
      // composition (its result then comes as text input).
      std::string text = Utf8ToCp949(e.edit.text);
      msg->hwnd = WindowOf(e.edit.windowID);
      msg->message = WM_IME_COMPOSITION;
      if (text.size() >= 2)
        msg->wParam = (static_cast<unsigned char>(text[0]) << 8) | static_cast<unsigned char>(text[1]);
      else
        msg->lParam = GCS_RESULTSTR;
      return true;
    }
    case SDL_MOUSEMOTION:
      msg->hwnd = WindowOf(e.motion.windowID);
      msg->message = WM_MOUSEMOVE;
      msg->lParam = MAKELPARAM(e.motion.x, e.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT)
        msg->message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      else if (e.button.button == SDL_BUTTON_RIGHT)
        msg->message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      else
        return false;
      msg->hwnd = WindowOf(e.button.windowID);
      msg->lParam = MAKELPARAM(e.button.x, e.button.y);
      return true;
    }
    case SDL_MOUSEWHEEL:
      msg->hwnd = WindowOf(e.wheel.windowID);
      msg->message = WM_MOUSEWHEEL;
      msg->wParam = static_cast<WPARAM>(static_cast<std::uint32_t>(static_cast<std::int16_t>(e.wheel.y * 120)) << 16);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool PeekMessage(MSG* msg) {
  if (!g_posted.empty()) {
    *msg = g_posted.front();
    g_posted.pop_front();
    return true;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_Event e;
  // A quit request goes ahead of what was queued before it: the program
  // ends at once, not after a pass for each older message.
  SDL_PumpEvents();
  // A window destroyed from outside asks once to quit, as a close would.
  bool lostNow = false;
  GameWindowLost(&lostNow);
  if (lostNow || SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) == 1) {
    *msg = MSG{nullptr, WM_QUIT, 0, 0};
    return true;
  }
  while (SDL_PollEvent(&e)) {
    // Whatever the player did or the window system says (an expose, a
    // resize) is answered with whole frames: a window test counts drawn
    // frames after each step it takes.
    plat::gl::DrawWholeFrames(4);
    FeedInputEvent(e);
    if (Translate(e, msg)) return true;
  }
  return false;
}

bool InputWaiting() {
  for (const MSG& m : g_posted)
    if (IsInputMessage(m.message)) return true;
  return SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL) == SDL_TRUE;
}

bool WaitForMessage(unsigned timeoutMs) {
  if (!g_posted.empty()) return true;
  if (timeoutMs == 0) return SDL_WasInit(SDL_INIT_VIDEO) && SDL_PollEvent(nullptr) == 1;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_Delay(timeoutMs);
    return false;
  }
  // Without a display nothing but a quit request can arrive, and SDL would
  // only poll for it every millisecond: sleep, then look once.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    SDL_Delay(timeoutMs);
    return SDL_PollEvent(nullptr) == 1;
  }
  // With no event structure the event stays queued for PeekMessage.
  return SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFFu : timeoutMs)) == 1;
}

void PostQuitMessage(int exitCode) { g_posted.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0}); }

void PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_posted.push_back(MSG{window, message, wParam, lParam});
}

LRESULT DefWindowProc(const MSG&) { return 0; }

}  // namespace plat
