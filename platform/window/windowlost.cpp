#include "platform/window/windowlost.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>

namespace plat {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

std::atomic<unsigned long> g_window{0};
Display* g_display = nullptr;
int (*g_sync)(Display*, int) = nullptr;
std::atomic<bool> g_lost{false};
std::atomic<bool> g_told{false};
ErrorHandler g_previous = nullptr;
bool g_installed = false;

const char* ErrorName(int code) {
  switch (code) {
    case BadWindow:
      return "BadWindow";
    case BadDrawable:
      return "BadDrawable";
    case BadMatch:
      return "BadMatch";
    default:
      return "an extension's error";
  }
}

// Called by the X library while it reads the server's answers. It makes no
// X request and no SDL call: it notes the loss for the message loop.
int OnXError(Display* display, XErrorEvent* e) {
  // Once the window is gone, the requests still made on it while the
  // program ends (its geometry, its place on the screen, drawing) fail
  // too, some naming other resources: the end is under way, none counts.
  if (g_lost) return 0;
  unsigned long window = g_window.load();
  bool aboutWindow = window != 0 && e->resourceid == window &&
                     (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch ||
                      e->error_code >= 128);
  if (!aboutWindow) return g_previous ? g_previous(display, e) : 0;
  if (!g_lost.exchange(true))
    std::fprintf(stderr,
                 "quarn: the game window was destroyed from outside (X error %s, %d, on request %d.%d): the "
                 "program is ending\n",
                 ErrorName(e->error_code), e->error_code, e->request_code, e->minor_code);
  return 0;
}

}  // namespace

void WatchWindowErrors(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  g_window = static_cast<unsigned long>(info.info.x11.window);
  g_display = info.info.x11.display;
  if (g_installed) return;
  // The X library SDL loaded; nothing is loaded here that is not there.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return;
  auto set = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"));
  g_sync = reinterpret_cast<int (*)(Display*, int)>(dlsym(x11, "XSync"));
  if (set) {
    g_previous = set(OnXError);
    g_installed = true;
  }
  dlclose(x11);
}

void ForgetWindowErrors(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
      g_window.load() == static_cast<unsigned long>(info.info.x11.window) && !g_lost)
    g_window = 0;
}

void SettleWindowErrors() {
  // The answers to the requests made so far come in now, while this
  // handler is installed: SDL puts the X library's own back before it
  // closes the display, and that one ends the process.
  if (g_lost && g_display && g_sync) g_sync(g_display, 0);
}

bool GameWindowLost(bool* first) {
  bool lost = g_lost.load();
  if (first) *first = lost && !g_told.exchange(true);
  return lost;
}

}  // namespace plat
