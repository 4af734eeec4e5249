// The real game program with DEBUG=1, in a window of a private X server: the
// player holds the grave key to open the script console, types "s_exe" with
// a script of the data archive and presses Enter; the real event library runs
// the script, and its message is drawn in the console's list and written to
// the process log. The console is saved in build/screenshots/.
#include <gtest/gtest.h>

#include <string>

#include "Engine/archive/dvamanager.h"
#include "tests/game/shell/consolesession.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gameprocess::Game;
using gamewindow::Changed;
using gamewindow::Save;
using gamewindow::WaitForScreen;

constexpr int kScreenW = gamewindow::ConsoleSession::kWidth, kScreenH = gamewindow::ConsoleSession::kHeight;
// Longer than the console's own lines for this script.
const char kMessage[] = "hello from the window test, a script message longer than the lines before it";

// The main menu fills the screen.
bool MainMenuShown(const xscreen::Image& s) { return gamewindow::MainMenuShown(s, RECT{0, 0, kScreenW, kScreenH}); }

// The console's message list: 0.015 to 0.950 across, from 0.012 down, twelve
// rows in 0.186 of the picture's height.
constexpr double kListLeft = 0.015, kListRight = 0.950, kListTop = 0.012, kRowHeight = 0.186 / 12;
int RowTop(int row) { return static_cast<int>((kListTop + kRowHeight * row) * kScreenH); }
int RowBottom(int row) { return static_cast<int>((kListTop + kRowHeight * (row + 1)) * kScreenH); }

TEST(ScriptConsoleWindow, ScriptStartedFromTheConsolePrintsItsMessageThere) {
  gamewindow::ConsoleSession session("xconsole");
  xscreen::Server& x = session.x;
  Game& game = session.game;
  {
    CDVA_Manager data;
    ASSERT_TRUE(data.Open((game.folder / "quarndata.dva").c_str(), true));
    std::string script = std::string("NAME greeting\nTYPE objective\nDESC \"window test\"\nSTART greet\n") +
                         "STATE greet ENTER debugmsg(\"" + kMessage + "\") LEAVE UPDATE\n";
    ASSERT_TRUE(data.Add("data/greeting.txt", script.data(), static_cast<int>(script.size()), true, nullptr));
  }
  ASSERT_TRUE(session.ToMainMenu());

  // The console opens while the grave key is down at a frame: held until
  // the panel covers the top of the screen.
  const int listX0 = static_cast<int>(kListLeft * kScreenW), listX1 = static_cast<int>(kListRight * kScreenW);
  ASSERT_TRUE(session.OpenConsole());
  const xscreen::Image& empty = session.opened;
  // Only the panel: the rest of the main menu stays as it was.
  EXPECT_TRUE(MainMenuShown(empty));

  session.Command("s_exe data/greeting.txt");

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
