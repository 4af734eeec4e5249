// The real game program with DEBUG=1 in a window of a private X server: the
// player opens the script console with the grave key and types a line of
// three developer commands joined by "|"; the event library hands the line
// on to the program's console, whose replies appear on the console and in
// the process log. The console is saved in build/screenshots/.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gameprocess::Game;
using gamewindow::WaitForScreen;

constexpr int kScreenW = 800, kScreenH = 600;

bool MainMenuShown(const xscreen::Image& s) { return gamewindow::MainMenuShown(s, RECT{0, 0, kScreenW, kScreenH}); }

// Pixels of the top quarter that differ clearly from the same pixels of
// `base`.
int ChangedAtTop(const xscreen::Image& s, const xscreen::Image& base) {
  int n = 0;
  for (int y = 0; y < kScreenH / 4; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      std::uint32_t a = s.At(x, y), b = base.At(x, y);
      int d = 0;
      for (int shift : {16, 8, 0})
        d = std::max(d, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
      n += d > 40;
    }
  return n;
}

// Types `text` with XTest on the server's US keymap.
void Type(xscreen::Server& x, const std::string& text) {
  for (char c : text) {
    unsigned long shifted = c == '_' ? XK_underscore : c == '|' ? XK_bar : 0;
    if (shifted) {
      x.KeyDown(XK_Shift_L, true);
      x.Key(shifted);
      x.KeyDown(XK_Shift_L, false);
    } else {
      x.Key(static_cast<unsigned long>(static_cast<unsigned char>(c)));  // Latin-1 keysyms are the characters
    }
  }
}

TEST(ConsoleWindow, TypedCommandsReplyOnTheScriptConsole) {
  xscreen::Server x(kScreenW, kScreenH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  {
    // A held key would repeat into the command line.
    Display* d = XOpenDisplay(x.Name().c_str());
    ASSERT_NE(d, nullptr);
    XAutoRepeatOff(d);
    XCloseDisplay(d);
  }
  Game game("xdevconsole");
  std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[project tesmar]\r\nDEBUG=1\r\n"
                                                "[NETWORK]\r\nnet_make_logfile=1\r\n";
  ASSERT_TRUE(game.Start(gamewindow::XEnvironment(x)));

  // A held Escape skips the company movies.
  ASSERT_TRUE(game.WaitForLog("Movie : movie\\wemba.mpg (")) << game.Log();
  x.KeyDown(XK_Escape, true);
  bool skipped = game.WaitForLog("Movie : movie\\duvo.mpeg skipped");
  x.KeyDown(XK_Escape, false);
  ASSERT_TRUE(skipped) << game.Log();
  xscreen::Image menu = WaitForScreen(x, game, MainMenuShown);
  ASSERT_GT(menu.width, 0) << "no main menu\n" << game.Log();

  // The console opens while the grave key is down at a frame.
  x.KeyDown(XK_grave, true);
  xscreen::Image empty = WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return ChangedAtTop(s, menu) > 2000; }, quarntest::Patience(60));
  x.KeyDown(XK_grave, false);
  ASSERT_GT(empty.width, 0) << "the console did not open\n" << game.Log();

  Type(x, "ver | ondebug | vidmem");
  x.Key(XK_Return);

  // The event library echoes the line and an empty line, then the
  // console's replies follow, numbered, each copied into the process log.
  ASSERT_TRUE(game.WaitForFile("net_log.txt", "Used Video Memory : 0 KBytes", quarntest::Patience(60)))
      << gameprocess::ReadText(game.folder / "net_log.txt");
  gameprocess::ExpectInOrder(
      gameprocess::ReadText(game.folder / "net_log.txt"),
      {"console :    1:> ver | ondebug | vidmem", "console :    2:\r\n", "console :    3:Application Version : 1.102",
       "console :    4:debugflag on", "console :    5:   Total Video Memory : 262144 KBytes",
       "console :    6:   Free Video Memory : 262144 KBytes", "console :    7:   Used Video Memory : 0 KBytes"});
  xscreen::Image shown = WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return ChangedAtTop(s, empty) > 300; }, quarntest::Patience(30));
  ASSERT_GT(shown.width, 0) << "the replies were not drawn";
  gamewindow::Save(shown, "developer_console_replies.png");

  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
}

}  // namespace
