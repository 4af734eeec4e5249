// The real game program with DEBUG=1, in a window of a private X server: the
// player holds the grave key to open the script console, types "s_exe" with
// a script of the data archive and presses Enter; the real event library runs
// the script, and its message is drawn in the console's list and written to
// the process log. The console is saved in build/screenshots/.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "Engine/archive/dvamanager.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gameprocess::Game;
using gamewindow::Save;
using gamewindow::WaitForScreen;

constexpr int kScreenW = 800, kScreenH = 600;  // the picture fills the screen
// Longer than the console's own lines for this script.
const char kMessage[] = "hello from the window test, a script message longer than the lines before it";

// The main menu fills the screen.
bool MainMenuShown(const xscreen::Image& s) { return gamewindow::MainMenuShown(s, RECT{0, 0, kScreenW, kScreenH}); }

// Pixels of the rectangle that differ clearly from the same pixels of `base`.
int Changed(const xscreen::Image& s, const xscreen::Image& base, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t a = s.At(x, y), b = base.At(x, y);
      int d = 0;
      for (int shift : {16, 8, 0}) d = std::max(d, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
      n += d > 40;
    }
  return n;
}

// The console's message list: 0.015 to 0.950 across, from 0.012 down, twelve
// rows in 0.186 of the picture's height.
constexpr double kListLeft = 0.015, kListRight = 0.950, kListTop = 0.012, kRowHeight = 0.186 / 12;
int RowTop(int row) { return static_cast<int>((kListTop + kRowHeight * row) * kScreenH); }
int RowBottom(int row) { return static_cast<int>((kListTop + kRowHeight * (row + 1)) * kScreenH); }

// Types `text` with XTest, shifting the characters that need it on the
// server's US keymap.
void Type(xscreen::Server& x, const std::string& text) {
  for (char c : text) {
    if (c == '_') {
      x.KeyDown(XK_Shift_L, true);
      x.Key(XK_underscore);
      x.KeyDown(XK_Shift_L, false);
    } else {
      x.Key(static_cast<unsigned long>(static_cast<unsigned char>(c)));  // Latin-1 keysyms are the characters
    }
  }
}

TEST(ScriptConsoleWindow, ScriptStartedFromTheConsolePrintsItsMessageThere) {
  xscreen::Server x(kScreenW, kScreenH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  {
    // A held key would repeat into the command line.
    Display* d = XOpenDisplay(x.Name().c_str());
    ASSERT_NE(d, nullptr);
    XAutoRepeatOff(d);
    XCloseDisplay(d);
  }
  Game game("xconsole");
  std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[project tesmar]\r\nDEBUG=1\r\n"
                                                "[NETWORK]\r\nnet_make_logfile=1\r\n";
  {
    CDVA_Manager data;
    ASSERT_TRUE(data.Open((game.folder / "quarndata.dva").c_str(), true));
    std::string script = std::string("NAME greeting\nTYPE objective\nDESC \"window test\"\nSTART greet\n") +
                         "STATE greet ENTER debugmsg(\"" + kMessage + "\") LEAVE UPDATE\n";
    ASSERT_TRUE(data.Add("data/greeting.txt", script.data(), static_cast<int>(script.size()), true, nullptr));
  }
  ASSERT_TRUE(game.Start(gamewindow::XEnvironment(x)));

  // A held Escape skips the company movies.
  ASSERT_TRUE(game.WaitForLog("Movie : movie\\wemba.mpg (")) << game.Log();
  x.KeyDown(XK_Escape, true);
  bool skipped = game.WaitForLog("Movie : movie\\duvo.mpeg skipped");
  x.KeyDown(XK_Escape, false);
  ASSERT_TRUE(skipped) << game.Log();
  xscreen::Image menu = WaitForScreen(x, game, MainMenuShown);
  ASSERT_GT(menu.width, 0) << "no main menu\n" << game.Log();

  // The console opens while the grave key is down at a frame: held until
  // the panel covers the top of the screen.
  const int listX0 = static_cast<int>(kListLeft * kScreenW), listX1 = static_cast<int>(kListRight * kScreenW);
  x.KeyDown(XK_grave, true);
  xscreen::Image empty = WaitForScreen(
      x, game,
      [&](const xscreen::Image& s) { return Changed(s, menu, 0, 0, kScreenW, kScreenH / 4) > 2000; },
      quarntest::Patience(60));
  x.KeyDown(XK_grave, false);
  ASSERT_GT(empty.width, 0) << "the console did not open\n" << game.Log();
  // Only the panel: the rest of the main menu stays as it was.
  EXPECT_TRUE(MainMenuShown(empty));

  Type(x, "s_exe data/greeting.txt");
  x.Key(XK_Return);

  // The console's lines: the echoed command, an empty line, "Compile ...",
  // "    No Errors", "execute script ..." and then the script's message, in
  // the sixth row. It is longer than every line before it, so its row
  // reaches further right than theirs.
  constexpr int kMessageRow = 5;
  xscreen::Image shown = WaitForScreen(
      x, game,
      [&](const xscreen::Image& s) {
        return Changed(s, empty, listX0, RowTop(kMessageRow), listX1, RowBottom(kMessageRow)) > 100;
      },
      quarntest::Patience(60));
  ASSERT_GT(shown.width, 0) << "the message's row was not drawn\n" << game.Log();
  Save(shown, "script_console_window.png");
  const int half = static_cast<int>(0.3 * kScreenW);  // past the end of the lines before the message
  for (int row = 0; row < kMessageRow; ++row)
    EXPECT_EQ(Changed(shown, empty, half, RowTop(row), listX1, RowBottom(row)), 0) << "row " << row;
  EXPECT_GT(Changed(shown, empty, half, RowTop(kMessageRow), listX1, RowBottom(kMessageRow)), 20);
  // Nothing after it.
  EXPECT_EQ(Changed(shown, empty, listX0, RowTop(kMessageRow + 1) + 1, listX1, RowBottom(kMessageRow + 1)), 0);
  // The echoed command sits in the first row.
  EXPECT_GT(Changed(shown, empty, listX0, RowTop(0), listX1, RowBottom(0)), 100);
  // Every console line is copied into the process log, numbered as shown.
  EXPECT_TRUE(game.WaitForFile("net_log.txt", std::string(":") + kMessage, quarntest::Patience(30)))
      << "the console line is not in net_log.txt";

  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
  gameprocess::ExpectInOrder(game.Log(), {"Event Handlers loaded", "release all game data",
                                          "--- Velko3D system has been released successfully ---"});
}

}  // namespace
