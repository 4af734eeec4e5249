// The loading screens: the bar's fill for the loader counts, the robot
// picture of the table, the scene's open and close with the frame skip, and
// the gauge's fill clipped to the shape of its picture on screen.
#include <gtest/gtest.h>

#include "Engine/render/device.h"
#include "Engine/timing/frameclock.h"
#include "gui/framework/gui.h"
#include "gui/screens/gaugebitmap.h"
#include "gui/screens/loadingscene.h"
#include "tests/gui/screens/screenfixture.h"

namespace screens_test {
namespace {

using Loading = ScreenTest;

TEST(LoadingFill, CountsTheLoaderOfThisFrameAsDone) {
  struct Case {
    int total, left;
    float fill;
  };
  for (Case c : {Case{4, 4, 0.25f}, Case{4, 1, 1.0f}, Case{4, 0, 1.25f}, Case{0, 0, 1.0f}})
    EXPECT_FLOAT_EQ(LoadingFill(c.total, c.left), c.fill) << c.total << " " << c.left;
}

TEST(GameLoadingPicture, TheIndexIsClampedToTheTable) {
  EXPECT_STREQ(GameLoadingPicture(-1), "loading_griffon.tga");  // "RANDOM" maps to id 0
  EXPECT_STREQ(GameLoadingPicture(0), "loading_griffon.tga");
  EXPECT_STREQ(GameLoadingPicture(3), "loading_mephisto.tga");
  EXPECT_STREQ(GameLoadingPicture(7), "loading_charon.tga");
  EXPECT_STREQ(GameLoadingPicture(12), "loading_charon.tga");
}

TEST_F(Loading, TheSceneOpensClosesAndSetsTheFrameSkip) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  bV3DFrameSkip = 0;
  GUI_ReleaseLoadingScene();  // without an opening first
  EXPECT_EQ(bV3DFrameSkip, 1);
  GUI_InitLoadingScene();
  EXPECT_TRUE(GUI_IsLoadingSceneAlive());
  EXPECT_EQ(bV3DFrameSkip, 0);
  auto* gauge = dynamic_cast<CGaugeBitmap*>(Control("GAMELOADING", "IDC_BITMAP_LOADINGAUGE"));
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->byHorizontal, 1);
  EXPECT_EQ(gauge->dwFillColor, 0xFF969696u);
  auto* robot = dynamic_cast<CGUI_SkinBitmap*>(Control("GAMELOADING", "IDC_BITMAP_LOADINGIMAGECHAR"));
  ASSERT_NE(robot, nullptr);
  EXPECT_STREQ(robot->GetName(), "loading_griffon.tga");
  GUI_InitLoadingScene();  // opened afresh
  EXPECT_TRUE(GUI_IsLoadingSceneAlive());
  GUI_ReleaseLoadingScene();
  EXPECT_FALSE(GUI_IsLoadingSceneAlive());
  EXPECT_EQ(bV3DFrameSkip, 1);
}

// The bar half full: grey over the left half of the gauge picture, the
// picture's own colours over the right half; a fill past 1 stays inside the
// picture.
TEST_F(Loading, TheGaugeFillsOnlyTheOpaquePixelsOfItsPicture) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  GUI_InitLoadingScene();
  auto* gauge = dynamic_cast<CGaugeBitmap*>(Control("GAMELOADING", "IDC_BITMAP_LOADINGAUGE"));
  ASSERT_NE(gauge, nullptr);
  gauge->fFill = 0.5f;
  const plat::Image half = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(half, "loading_scene.png"));
  int r[4];
  PixelRect(gauge, r);
  const int midY = (r[1] + r[3]) / 2, quarter = (r[2] - r[0]) / 4;
  const std::uint32_t left = Mean(half, r[0] + quarter - 4, midY - 2, r[0] + quarter + 4, midY + 2);
  const std::uint32_t right = Mean(half, r[2] - quarter - 4, midY - 2, r[2] - quarter + 4, midY + 2);
  EXPECT_EQ(left, 0x969696u);
  EXPECT_NE(right, 0x969696u);
  gauge->fFill = 1.25f;
  const plat::Image over = DrawFrame();
  EXPECT_EQ(Mean(over, r[2] - quarter - 4, midY - 2, r[2] - quarter + 4, midY + 2), 0x969696u);
  // Past the picture's right edge nothing of the fill shows.
  EXPECT_EQ(Mean(over, r[2] + 4, midY - 2, r[2] + 12, midY + 2), Mean(half, r[2] + 4, midY - 2, r[2] + 12, midY + 2));
  GUI_ReleaseLoadingScene();
}

}  // namespace
}  // namespace screens_test
