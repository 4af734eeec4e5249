#include "platform/window/video.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>

#include "platform/window/msgbox.h"
#include "platform/window/windowlost.h"

namespace plat {

namespace {
int g_videoUsers = 0;
SDL_GLContext g_context = nullptr;
HWND g_contextWindow = nullptr;
unsigned g_contextSerial = 0;
int g_windows = 0;
bool g_glLoaded = false;
std::string g_error;
}  // namespace

const std::string& VideoError() { return g_error; }

bool VideoInit() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    ++g_videoUsers;
    return true;
  }
  // Offscreen only when asked for: without a display and without the
  // request the start fails, and the program says why.
  if (!std::getenv("SDL_VIDEODRIVER")) {
    // SDL would fall back to its offscreen driver by itself.
    std::string drivers = "offscreen";
    if (!HeadlessRequested()) {
      drivers.clear();
      for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy") continue;
        drivers += (drivers.empty() ? "" : ",") + name;
      }
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    g_error = SDL_GetError();
    return false;
  }
  // The OpenGL library stays loaded for the life of the process: windows come
  // and go (engine restarts, tests), the driver is loaded once.
  g_glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  ++g_videoUsers;
  return true;
}

void VideoQuit() {
  // The video subsystem stays up once started (see VideoInit).
  if (g_videoUsers > 0) --g_videoUsers;
}

namespace {
// Marks every library loaded now as never to be unloaded. Closing the display
// unloads the graphics driver; the leak check at exit then could not name the
// driver's own allocations by library (sanitizer suppressions go by name).
void KeepLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0])
          if (void* handle = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
        return 0;
      },
      nullptr);
}
}  // namespace

void VideoShutdown() {
  DestroyGLContext();
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  KeepLoadedLibraries();
  if (g_glLoaded) SDL_GL_UnloadLibrary();
  g_glLoaded = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  g_videoUsers = 0;
  g_windows = 0;
}

HWND CreateGameWindow(const char* title, int width, int height, bool fullScreen) {
  if (!VideoInit()) return nullptr;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* w =
      SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w) {
    g_error = SDL_GetError();
    VideoQuit();
    return nullptr;
  }
  ++g_windows;
  WatchWindowErrors(w);
  return w;
}

void DestroyGameWindow(HWND window) {
  if (!window) return;
  ForgetWindowErrors(window);
  if (window == g_contextWindow) DestroyGLContext();
  SDL_DestroyWindow(window);
  SettleWindowErrors();
  --g_windows;
  VideoQuit();
}

void ShowGameWindow(HWND window) {
  if (window) SDL_ShowWindow(window);
}

bool SetGameWindowMode(HWND window, int width, int height, bool fullScreen) {
  if (!window) return false;
  if (fullScreen) return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  if (SDL_SetWindowFullscreen(window, 0) != 0) return false;
  SDL_SetWindowSize(window, width, height);
  return true;
}

void GetWindowDrawableSize(HWND window, int* width, int* height) {
  int w = 0, h = 0;
  if (window) SDL_GL_GetDrawableSize(window, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

bool MakeGLContextCurrent(HWND window) {
  if (!window) return false;
  if (g_context && g_contextWindow != window) DestroyGLContext();
  if (!g_context) {
    g_context = SDL_GL_CreateContext(window);
    if (!g_context) return false;
    g_contextWindow = window;
    ++g_contextSerial;
    SDL_GL_SetSwapInterval(0);
  }
  return SDL_GL_MakeCurrent(window, g_context) == 0;
}

void DestroyGLContext() {
  if (!g_context) return;
  SDL_GL_MakeCurrent(g_contextWindow, nullptr);
  SDL_GL_DeleteContext(g_context);
  g_context = nullptr;
  g_contextWindow = nullptr;
  ++g_contextSerial;
}

unsigned GLContextSerial() { return g_contextSerial; }
bool HasGLContext() { return g_context != nullptr; }
HWND GLContextWindow() { return g_contextWindow; }

}  // namespace plat
