// The real game program with DEBUG=1 in a window of a private X server, on
// the generated data: from the main menu the player opens the script
// console and runs the arena mission with "s_exe"; the mission loads the
// Foundry and a robot, places it at a start point, gives it the player's
// control and shows the scene. (The main menu, a system menu, stays over
// the scene on this path; the pictures of the scene come from
// scene_image_test.cpp.)
//
// ArenaSession is the part to build on: it brings the game to the main
// menu, types console lines and waits for what the game writes (log lines,
// process-log lines, pictures).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gamewindow::WaitForScreen;

constexpr int kScreenW = 800, kScreenH = 600;

// Pixels of the rectangle that differ clearly from the same pixels of `base`.
int Changed(const xscreen::Image& s, const xscreen::Image& base, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t a = s.At(x, y), b = base.At(x, y);
      int d = 0;
      for (int shift : {16, 8, 0})
        d = std::max(d, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
      n += d > 40;
    }
  return n;
}

// The game in a window of its own X server, brought to the main menu with
// the script console ready to open.
class ArenaSession {
 public:
  ArenaSession() : x(kScreenW, kScreenH), game("arena") {}

  // Starts the game and waits for the main menu; false (with a gtest
  // failure) when it does not come.
  bool ToMainMenu() {
    EXPECT_TRUE(x.Ok()) << "Xvfb did not start";
    if (!x.Ok()) return false;
    if (Display* d = XOpenDisplay(x.Name().c_str())) {
      XAutoRepeatOff(d);  // a held key would repeat into the command line
      XCloseDisplay(d);
    }
    std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[project tesmar]\r\nDEBUG=1\r\n";
    if (!game.Start(gamewindow::XEnvironment(x))) return false;
    EXPECT_TRUE(game.WaitForLog("Movie : movie\\wemba.mpg (")) << game.Log();
    x.KeyDown(XK_Escape, true);
    bool skipped = game.WaitForLog("Movie : movie\\duvo.mpeg skipped");
    x.KeyDown(XK_Escape, false);
    EXPECT_TRUE(skipped) << game.Log();
    menu = WaitForScreen(x, game, [](const xscreen::Image& s) {
      return gamewindow::MainMenuShown(s, RECT{0, 0, kScreenW, kScreenH});
    });
    EXPECT_GT(menu.width, 0) << "no main menu\n" << game.Log();
    return menu.width > 0;
  }

  // Opens the script console: the grave key is held until the panel
  // covers the top of the screen.
  bool OpenConsole() {
    xscreen::Image before = x.Capture();
    x.KeyDown(XK_grave, true);
    xscreen::Image open = WaitForScreen(
        x, game, [&](const xscreen::Image& s) { return Changed(s, before, 0, 0, kScreenW, kScreenH / 4) > 2000; },
        quarntest::Patience(60));
    x.KeyDown(XK_grave, false);
    EXPECT_GT(open.width, 0) << "the console did not open\n" << game.Log();
    return open.width > 0;
  }

  // Types one console line and presses Enter.
  void Command(const std::string& line) {
    for (char c : line) {
      if (c == '_') {
        x.KeyDown(XK_Shift_L, true);
        x.Key(XK_underscore);
        x.KeyDown(XK_Shift_L, false);
      } else {
        x.Key(static_cast<unsigned long>(static_cast<unsigned char>(c)));
      }
    }
    x.Key(XK_Return);
  }

  // Waits for a script-console line (copied into the process log).
  bool WaitForConsole(const std::string& text) {
    return game.WaitForFile("net_log.txt", text, quarntest::Patience(60));
  }

  xscreen::Server x;
  gameprocess::Game game;
  xscreen::Image menu;
};

}  // namespace

TEST(ArenaWindow, TheArenaMissionLoadsTheFoundryAndARobot) {
  ArenaSession s;
  ASSERT_TRUE(s.ToMainMenu());
  ASSERT_TRUE(s.OpenConsole());
  s.Command("s_exe data/script/mission/arena_drive.txt");
  ASSERT_TRUE(s.WaitForConsole(":arena ready"))
      << gameprocess::ReadText(s.game.folder / "net_log.txt") << "\n" << s.game.Log();
  gameprocess::ExpectInOrder(s.game.Log(), {"Load arena : ", "Load Geometry objects", "   Ground properties setup",
                                            "Ground Loading Completed", "begin to load 1", "finish loading 1"});
  // Nothing of the mission was refused.
  std::string console = gameprocess::ReadText(s.game.folder / "net_log.txt");
  for (const char* refused : {"can't found", "invalid start point", "not found", "failed"})
    EXPECT_EQ(console.find(refused), std::string::npos) << refused << "\n" << console;

  // Escape closes the console over the running scene; the game goes on
  // drawing frames until the window is closed, and the scene is released on
  // the way out.
  xscreen::Image withConsole = s.x.Capture();
  s.x.KeyDown(XK_Escape, true);
  xscreen::Image closed = WaitForScreen(
      s.x, s.game,
      [&](const xscreen::Image& p) { return Changed(p, withConsole, 0, 0, kScreenW, kScreenH / 4) > 2000; },
      quarntest::Patience(60));
  s.x.KeyDown(XK_Escape, false);
  ASSERT_GT(closed.width, 0) << "the console did not close\n" << s.game.Log();

  ASSERT_TRUE(s.x.Close("Quarn"));
  EXPECT_EQ(s.game.WaitExit(), 0) << s.game.Terminal();
  gameprocess::ExpectInOrder(s.game.Log(), {"Ground Loading Completed", "Release Ground", "release all game data"});
}
