// The render benchmarks' device: a windowed 800 x 600, 32-bit picture on the
// headless video driver, so every benchmark draws the same amount.
#pragma once
#include <cstdlib>

#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "platform/window/video.h"

namespace renderbench {

// The window with the device on it, or null when either does not open.
inline HWND OpenHeadlessDevice() {
  setenv("QUARN_HEADLESS", "1", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SCREEN_X = SCREEN_X_OLD = 800;
  SCREEN_Y = SCREEN_Y_OLD = 600;
  COLOR = COLOR_OLD = 32;
  bV3DFullScreen = 0;
  HWND window = plat::CreateGameWindow("bench", 800, 600, false);
  if (window && !InitVelko3D(window, nullptr, "velko3d.ini")) {
    plat::DestroyGameWindow(window);
    return nullptr;
  }
  return window;
}

inline void CloseHeadlessDevice(HWND window) {
  DestroyVelko3D();
  plat::DestroyGameWindow(window);
}

}  // namespace renderbench
