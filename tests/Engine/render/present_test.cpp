// What the window shows after a present, read back from the window itself:
// the back surface's picture, opaque and the right way up, through the
// gamma lookup when one is set, scaled into a window of another size with
// black bars where the aspect differs.
#include <gtest/gtest.h>

#include "drawutil.h"
#include "enginefixture.h"
#include "platform/window/video.h"
#include "platform/window/window.h"

namespace {

using namespace rendertest;

// The engine started at 64 x 48 on a window of the size the test asks for
// (the headless driver's windows keep the size they were made with).
class Present : public ::testing::Test {
 protected:
  void Open(int w, int h) {
    Close();
    enginetest::Start(window, 64, 48, w, h);
  }
  void Close() {
    if (window) enginetest::Stop(window);
    window = nullptr;
  }
  void TearDown() override { Close(); }
  HWND window = nullptr;
};

constexpr std::uint32_t kBackground = 0x643200;

// A picture whose top and bottom differ and whose alpha is not opaque
// everywhere: a half-transparent red block at the top left, a green one at
// the bottom right, on the background.
void DrawPicture() {
  dwBGColor = kBackground;
  BeginScene();
  EnterBitmapRenderingMode();
  lpD3Ddevice7->SetTexture(0, nullptr);
  DrawRect(0, 0, 16, 12, 0x80FF0000);
  DrawRect(48, 36, 64, 48, 0xFF00FF00);
  EndScene();
}

::testing::AssertionResult Shows(const plat::Image& img, int x, int y, std::uint32_t want) {
  const std::uint32_t got = img.At(x, y);
  if (Near(got, want, 1) && (got >> 24) == 0xFF) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "window pixel (" << x << ", " << y << ") is " << std::hex << got << ", want "
                                       << want;
}

TEST_F(Present, TheWindowShowsTheBackSurfaceThroughTheLookupAndScaledToItsSize) {
  struct Case {
    int brightness;
    int windowW, windowH;
  } cases[] = {{500, 64, 48}, {1000, 64, 48}, {500, 128, 72}, {1000, 128, 72}, {500, 64, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "brightness " << c.brightness << ", window " << c.windowW << " x "
                                      << c.windowH);
    ASSERT_NO_FATAL_FAILURE(Open(c.windowW, c.windowH));
    SetBrightness(c.brightness);
    plat::gl::DrawWholeFrames(1);
    DrawPicture();
    plat::Image back = Back(), shown, seen;
    ASSERT_TRUE(plat::ReadBackPresented(shown));
    if (!plat::ReadBackWindow(seen)) GTEST_SKIP() << "this driver's swap does not keep the window's picture";
    ASSERT_EQ(seen.width, c.windowW);
    ASSERT_EQ(seen.height, c.windowH);
    // The presented picture is the back surface through the lookup (or the
    // back surface itself without one).
    if (c.brightness == 500) ASSERT_NE(back.At(0, 0) >> 24, 0xFFu);
    const RECT fit = plat::FitPicture(c.windowW, c.windowH, back.width, back.height);
    if (fit.right - fit.left == back.width && fit.bottom - fit.top == back.height) {
      // Pixel for pixel.
      for (int y = 0; y < back.height; ++y)
        for (int x = 0; x < back.width; ++x)
          ASSERT_EQ(seen.At(fit.left + x, fit.top + y), shown.At(x, y) | 0xFF000000u) << x << ", " << y;
    } else {
      // Scaled: the middle of each block shows its colour.
      auto at = [&](double px, double py, std::uint32_t want) {
        const int x = fit.left + static_cast<int>(px * (fit.right - fit.left) / back.width);
        const int y = fit.top + static_cast<int>(py * (fit.bottom - fit.top) / back.height);
        EXPECT_TRUE(Shows(seen, x, y, want));
      };
      at(8, 6, shown.At(8, 6) & 0xFFFFFF);
      at(56, 42, shown.At(56, 42) & 0xFFFFFF);
      at(32, 24, shown.At(32, 24) & 0xFFFFFF);
    }
    // The ramp's colours where a lookup is set.
    EXPECT_TRUE(Near(shown.At(32, 24), c.brightness == 500 ? kBackground : 0xA3723Fu, 1));
    // Black bars outside the picture.
    if (fit.left > 0) EXPECT_TRUE(Shows(seen, fit.left / 2, c.windowH / 2, 0));
    if (fit.top > 0) EXPECT_TRUE(Shows(seen, c.windowW / 2, fit.top / 2, 0));
    if (fit.bottom < c.windowH) EXPECT_TRUE(Shows(seen, c.windowW / 2, (fit.bottom + c.windowH) / 2, 0));
  }
  SetBrightness(500);
}

}  // namespace
