// The GUI library as the game runs it, headless: the engine on a hidden
// 800 x 600 window, the generated data archive, the interface textures and
// fonts, the message library, the drawn types and every screen binding. The
// sounds the screens ask for are recorded; the frame clock is set by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/gldevice.h"
#include "platform/system/types.h"

class CGUI_Window;

namespace screens_test {

std::vector<int>& Sounds();

class ScreenTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Replaces the compiled set with the text's; false with the script error.
  static bool Load(const std::string& script);
  // The game's own UI script from the archive.
  static bool LoadGameScript();
  static CGUI_Window* Dialog(const char* id);
  static CGUI_Window* Control(const char* dialog, const char* id);
  static void SetTick(DWORD tick);
  // Mouse at the centre of the window's rectangle (screen units).
  static void MoveOnto(CGUI_Window* w);
  static void MoveAway();
  // A press and release over the window, run through GUI_Update.
  static void Click(CGUI_Window* w);
  // One frame of the GUI drawn alone on a black screen, read back.
  static plat::Image DrawFrame();
  // Writes the image as PNG into build/screenshots/; false when it cannot.
  static bool SaveScreenshot(const plat::Image& img, const std::string& name);
  // Pixels in the rectangle (pixels) whose colour is not black.
  static int Lit(const plat::Image& img, int x0, int y0, int x1, int y1);
  // The mean colour (0xRRGGBB) of the rectangle.
  static std::uint32_t Mean(const plat::Image& img, int x0, int y0, int x1, int y1);
  // Pixels of the window's aligned rectangle in a frame.
  static void PixelRect(CGUI_Window* w, int out[4]);
};

}  // namespace screens_test
