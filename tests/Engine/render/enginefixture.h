// A started engine on a hidden window (SDL's offscreen driver in the tests),
// stopped again at the end of each test.
#pragma once
#include <gtest/gtest.h>

#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "platform/video.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SCREEN_X = SCREEN_X_OLD = 64;
    SCREEN_Y = SCREEN_Y_OLD = 48;
    COLOR = COLOR_OLD = 32;
    bV3DFullScreen = 0;
    Brightness = Contrast = 500;
    dwBGColor = 0;
    window = plat::CreateGameWindow("test", SCREEN_X, SCREEN_Y, false);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(InitVelko3D(window, nullptr, "velko3d.ini"), 1);
    ASSERT_NE(lpD3Ddevice7, nullptr);
  }
  void TearDown() override {
    DestroyVelko3D();
    plat::DestroyGameWindow(window);
  }
  HWND window = nullptr;
};
