// The real game program started as a graphics restart starts it ("quarn
// option_graphic"), in a window of a private X server: after the movies the
// player sees the graphics options; CANCEL leads to the options hub and
// BACK to the main menu. The screens are saved in build/screenshots/.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "platform/window/window.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gameprocess::Game;
using gamewindow::Save;
using gamewindow::WaitForScreen;

constexpr int kScreenW = 800, kScreenH = 600;  // the picture fills the screen

// The orange of a slider thumb (the graphics options' brightness and
// contrast sliders sit at their middle by default).
bool Orange(const xscreen::Image& s, int x, int y) {
  std::uint32_t p = s.At(x, y);
  int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
  return r > 180 && g > 100 && g < 220 && b < 90;
}

bool Dark(const xscreen::Image& s, int x, int y) { return s.Brightest(x, y, x + 1, y + 1) < 80; }

// Two thumbs on the dark panel (the last movie picture is yellow there).
bool GraphicsOptionsShown(const xscreen::Image& s) {
  return Orange(s, 456, 420) && Orange(s, 456, 457) && Dark(s, 300, 440) && Dark(s, 620, 440);
}

// The hub's six buttons: light frames in the middle column, the dark panel
// beside them.
bool HubShown(const xscreen::Image& s) {
  return !GraphicsOptionsShown(s) && s.Brightest(282, 170, 518, 208) > 150 && s.Brightest(282, 440, 518, 478) > 150 &&
         s.Brightest(60, 250, 200, 330) < 40;
}

std::uint64_t Checksum(const xscreen::Image& s, int x0, int y0, int x1, int y1) {
  std::uint64_t sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum = sum * 31 + s.At(x, y);
  return sum;
}

// The game hands button presses to its GUI at the pointer position of the
// last frame, as a player's pointer rests on a button before the click: the
// pointer goes there first, and the click follows once the button shows
// that the pointer is over it.
bool ClickButton(xscreen::Server& x, Game& game, int cx, int cy) {
  const int x0 = cx - 60, y0 = cy - 15, x1 = cx + 60, y1 = cy + 15;
  xscreen::Image before = x.Capture();
  if (before.width == 0) return false;
  std::uint64_t resting = Checksum(before, x0, y0, x1, y1);
  Display* d = XOpenDisplay(x.Name().c_str());
  if (!d) return false;
  XTestFakeMotionEvent(d, -1, cx, cy, CurrentTime);
  XFlush(d);
  XCloseDisplay(d);
  xscreen::Image hover = WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return Checksum(s, x0, y0, x1, y1) != resting; },
      quarntest::Patience(60));
  if (hover.width == 0) return false;
  x.Click(cx, cy);
  return true;
}

TEST(GraphicsRestart, TheRestartedProgramShowsTheGraphicsOptionsOverTheMainMenu) {
  xscreen::Server x(kScreenW, kScreenH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("xrestart");
  std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n";
  ASSERT_TRUE(game.Start(gamewindow::XEnvironment(x), {"option_graphic"}));
  ASSERT_TRUE(game.WaitForLog("Movie : movie\\duvo.mpeg ended")) << game.Log();

  xscreen::Image graphics = WaitForScreen(x, game, GraphicsOptionsShown);
  ASSERT_GT(graphics.width, 0) << "no graphics options after the movies\n" << game.Log();
  Save(graphics, "restart_graphics_options.png");

  ASSERT_TRUE(ClickButton(x, game, 560, 536));  // CANCEL
  xscreen::Image hub = WaitForScreen(x, game, HubShown, quarntest::Patience(60));
  ASSERT_GT(hub.width, 0) << "CANCEL did not lead to the options hub";
  Save(hub, "restart_options_hub.png");
  ASSERT_TRUE(ClickButton(x, game, 400, 458));  // BACK
  xscreen::Image menu = WaitForScreen(
      x, game, [](const xscreen::Image& s) { return !HubShown(s) && !GraphicsOptionsShown(s); },
      quarntest::Patience(60));
  ASSERT_GT(menu.width, 0) << "BACK did not leave the hub";
  Save(menu, "restart_main_menu.png");

  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0);
}

}  // namespace
