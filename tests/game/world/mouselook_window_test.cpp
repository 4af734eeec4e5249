// Mouse-look in the real program's window: the mouse turns the view as far
// as it is moved, with no edge where the turning stops, while the menus
// keep their pointer. (The game is started as the arena tests start it:
// the script console's arena mission, the main menu closed.)
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "tests/game/shell/consolesession.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gamewindow::Changed;
using gamewindow::WaitForScreen;

constexpr int kW = gamewindow::ConsoleSession::kWidth, kH = gamewindow::ConsoleSession::kHeight;
// More change than the robot's idle motion makes between two pictures.
constexpr int kStillPixels = kW * kH / 16;

// Waits until the picture has stayed still (within the idle motion) for ten
// captures in a row: the view has stopped turning.
xscreen::Image WaitStill(gamewindow::ConsoleSession& s) {
  xscreen::Image last = s.x.Capture();
  int still = 0;
  return WaitForScreen(
      s.x, s.game,
      [&](const xscreen::Image& p) {
        still = Changed(p, last, 0, 0, kW, kH) < kStillPixels ? still + 1 : 0;
        last = p;
        return still >= 10;
      },
      quarntest::Patience(60));
}

TEST(MouseLook, TheViewTurnsOnPastTheScreensEdge) {
  gamewindow::ConsoleSession s("mouselook");
  ASSERT_TRUE(s.ToArena());
  ASSERT_TRUE(s.CloseConsole());
  ASSERT_GT(WaitStill(s).width, 0) << s.game.Log();

  // The mouse moved right by twice the screen's width: a pointer kept in
  // the window has long reached its right edge.
  for (int i = 0; i < 40; ++i) s.x.MoveBy(40, 0);
  xscreen::Image before = WaitStill(s);
  ASSERT_GT(before.width, 0) << s.game.Log();
  gamewindow::Save(before, "mouselook_far_right.png");

  // Moved on to the right, the view goes on turning.
  s.x.MoveBy(60, 0);
  xscreen::Image turned = WaitForScreen(
      s.x, s.game, [&](const xscreen::Image& p) { return Changed(p, before, 0, 0, kW, kH) > kStillPixels; },
      quarntest::Patience(30));
  if (turned.width == 0) gamewindow::Save(s.x.Capture(), "mouselook_failed.png");
  ASSERT_GT(turned.width, 0) << "the view stopped turning\n" << s.game.Log();
  gamewindow::Save(turned, "mouselook_turned_on.png");

  ASSERT_TRUE(s.x.Close("Quarn"));
  EXPECT_EQ(s.game.WaitExit(), 0) << s.game.Terminal();
}

}  // namespace
