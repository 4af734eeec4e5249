/*
 * Wraps SDL's window, cursor and display calls in Windows-style functions and maps mouse positions
 * onto the picture. SDL places and sizes the client area, so outer-frame coordinates are converted
 * with the border sizes in both directions. For the mouse, GetCursorPosOnPicture gathers position
 * and sizes, and WindowPointToPicture turns them into picture pixels through the rectangle from
 * FitPicture. Nothing is cached here; each call asks SDL again.
 */
#include "platform/window/window.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace plat {

bool GetDesktopSize(int* width, int* height) {
  SDL_DisplayMode mode{};
  if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  if (width) *width = mode.w;
  if (height) *height = mode.h;
  return true;
}

void ShowCursor(bool show) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void ClipCursor(HWND window) {
  if (window) {
    SDL_SetWindowGrab(window, SDL_TRUE);
  } else if (SDL_WasInit(SDL_INIT_VIDEO)) {
    // The grab belongs to a window, so freeing the cursor without a handle means finding the
    // holder first.
    if (SDL_Window* grabbed = SDL_GetGrabbedWindow()) SDL_SetWindowGrab(grabbed, SDL_FALSE);
  }
}

void SetRelativeMouse(HWND window, bool on) {
  if (!window || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  if ((SDL_GetRelativeMouseMode() == SDL_TRUE) == on) return;
  // Without a window system that can do it (the offscreen driver) the call
  // fails and the mouse stays a pointer.
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void GetClientOrigin(HWND window, POINT* origin) {
  int x = 0, y = 0;
  if (window) SDL_GetWindowPosition(window, &x, &y);
  if (origin) *origin = POINT{x, y};
}

void GetWindowOrigin(HWND window, POINT* origin) {
  int x = 0, y = 0, top = 0, left = 0;
  if (window) {
    SDL_GetWindowPosition(window, &x, &y);
    // Without a window manager (or headless) there is no frame.
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
  }
  if (origin) *origin = POINT{x - left, y - top};
}

void MoveWindow(HWND window, int x, int y, int width, int height) {
  if (!window) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  SDL_SetWindowPosition(window, x + left, y + top);
  // Borders come off the outer size: 800 wide with 4 on each side leaves an 792 client. The floor
  // of 1 keeps the size positive when the frame is larger than the request.
  SDL_SetWindowSize(window, std::max(1, width - left - right), std::max(1, height - top - bottom));
}

RECT FitPicture(int areaW, int areaH, int pictureW, int pictureH) {
  if (areaW <= 0 || areaH <= 0 || pictureW <= 0 || pictureH <= 0) return RECT{0, 0, 0, 0};
  // The smaller ratio makes both sides fit: 800x600 in 1920x1080 gives min(2.4, 1.8) = 1.8, so
  // 1440x1080 at x = 240.
  double scale = std::min(static_cast<double>(areaW) / pictureW, static_cast<double>(areaH) / pictureH);
  int w = static_cast<int>(pictureW * scale), h = static_cast<int>(pictureH * scale);
  int x = (areaW - w) / 2, y = (areaH - h) / 2;
  return RECT{x, y, x + w, y + h};
}

POINT WindowPointToPicture(int x, int y, int windowW, int windowH, int drawableW, int drawableH, int pictureW,
                           int pictureH) {
  if (windowW <= 0 || windowH <= 0 || pictureW <= 0 || pictureH <= 0) return POINT{x, y};
  // With no drawable size, window units are taken as pixels.
  if (drawableW <= 0 || drawableH <= 0) drawableW = windowW, drawableH = windowH;
  RECT r = FitPicture(drawableW, drawableH, pictureW, pictureH);
  // Window coordinates to drawable pixels, then into the picture rectangle.
  double dx = (x + 0.5) * drawableW / windowW - r.left;
  // The added half aims at the middle of the window pixel.
  double dy = (y + 0.5) * drawableH / windowH - r.top;
  double w = r.right - r.left, h = r.bottom - r.top;
  // Truncation in FitPicture can leave a side of 0, as for 1000x1 in 100x100; this keeps the
  // divisions below from dividing by it.
  if (w <= 0 || h <= 0) return POINT{0, 0};
  LONG px = static_cast<LONG>(dx * pictureW / w), py = static_cast<LONG>(dy * pictureH / h);
  if (dx < 0) px = 0;
  if (dy < 0) py = 0;
  return POINT{std::clamp<LONG>(px, 0, pictureW - 1), std::clamp<LONG>(py, 0, pictureH - 1)};
}

POINT GetCursorPosOnPicture(HWND window, int pictureW, int pictureH) {
  int x = 0, y = 0, ww = 0, wh = 0, dw = 0, dh = 0;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetMouseState(&x, &y);
  if (window) {
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
  }
  // A null window leaves the sizes at 0, so the mouse position comes back unscaled.
  return WindowPointToPicture(x, y, ww, wh, dw, dh, pictureW, pictureH);
}

}  // namespace plat
