// A started engine on a hidden window (SDL's offscreen driver in the tests),
// stopped again at the end of each test.
#pragma once
#include <gtest/gtest.h>

#include "Engine/math/angle.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "platform/window/video.h"

namespace enginetest {

// Opens a hidden w x h window and starts the engine on it windowed, at 32
// bits per pixel, with brightness and contrast left neutral. Callers check
// for a fatal failure (ASSERT_NO_FATAL_FAILURE) before going on.
// The window may be made at another size than the picture (`windowW` x
// `windowH`; 0 keeps the picture's).
inline void Start(HWND& window, WORD w, WORD h, int windowW = 0, int windowH = 0) {
  SCREEN_X = SCREEN_X_OLD = w;
  SCREEN_Y = SCREEN_Y_OLD = h;
  COLOR = COLOR_OLD = 32;
  bV3DFullScreen = 0;
  Brightness = Contrast = 500;
  window = plat::CreateGameWindow("test", windowW ? windowW : SCREEN_X, windowH ? windowH : SCREEN_Y, false);
  ASSERT_NE(window, nullptr);
  // The engine makes its own angle tables; ones an earlier test of the same
  // program made without it would be lost.
  delete[] sin_ptr;
  delete[] cos_ptr;
  delete[] asin_ptr;
  sin_ptr = cos_ptr = asin_ptr = nullptr;
  ASSERT_EQ(InitVelko3D(window, nullptr, "velko3d.ini"), 1);
  ASSERT_NE(lpD3Ddevice7, nullptr);
}

inline void Stop(HWND window) {
  DestroyVelko3D();
  plat::DestroyGameWindow(window);
}

}  // namespace enginetest

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dwBGColor = 0;
    ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, 64, 48));
  }
  void TearDown() override { enginetest::Stop(window); }
  HWND window = nullptr;
};
