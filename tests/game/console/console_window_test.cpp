// The real game program with DEBUG=1 in a window of a private X server: the
// player opens the script console with the grave key and types a line of
// three developer commands joined by "|"; the event library hands the line
// on to the program's console, whose replies appear on the console and in
// the process log. The console is saved in build/screenshots/.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/game/shell/consolesession.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gamewindow::WaitForScreen;

TEST(ConsoleWindow, TypedCommandsReplyOnTheScriptConsole) {
  gamewindow::ConsoleSession session("xdevconsole");
  xscreen::Server& x = session.x;
  gameprocess::Game& game = session.game;
  ASSERT_TRUE(session.ToMainMenu());
  // The console opens while the grave key is down at a frame.
  ASSERT_TRUE(session.OpenConsole());
  const xscreen::Image& empty = session.opened;
  auto ChangedAtTop = [](const xscreen::Image& s, const xscreen::Image& base) {
    return gamewindow::Changed(s, base, 0, 0, gamewindow::ConsoleSession::kWidth,
                               gamewindow::ConsoleSession::kHeight / 4);
  };

  session.Command("ver | ondebug | vidmem");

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

// A line typed the moment the console opens, in the arena with the main
// menu closed, reaches the console each time: typed as soon as the panel
// shows, and typed while the grave key that opens it is still held; Escape
// then closes the console again. When the whole line arrives in one frame,
// the console opens and answers the line in that frame, before the frame's
// picture is shown: the panel is waited for on the screen before Escape, or
// the close would be looked for against a picture without it.
TEST(ConsoleWindow, ALineTypedAsTheConsoleOpensIsNotLost) {
  gamewindow::ConsoleSession session("xconsoleopen");
  ASSERT_TRUE(session.ToArena());
  constexpr int kWidth = gamewindow::ConsoleSession::kWidth, kHeight = gamewindow::ConsoleSession::kHeight;
  for (int round = 0; round < 6; ++round) {
    if (!session.CloseConsole()) {
      gamewindow::Save(session.x.Capture(), "console_not_closed.png");
      FAIL() << "round " << round << "\n" << session.Console();
    }
    const std::string line = "ver " + std::to_string(round);
    const xscreen::Image closed = session.x.Capture();
    if (round % 2 == 0) {
      ASSERT_TRUE(session.OpenConsole());
      session.Command(line);
    } else {
      session.x.KeyDown(XK_grave, true);
      session.Command(line);
      session.x.KeyDown(XK_grave, false);
    }
    ASSERT_TRUE(session.game.WaitForFile("net_log.txt", "> " + line, quarntest::Patience(20)))
        << "round " << round << "\n"
        << session.Console();
    if (round % 2 == 1) {
      xscreen::Image shown = WaitForScreen(
          session.x, session.game,
          [&](const xscreen::Image& s) { return gamewindow::Changed(s, closed, 0, 0, kWidth, kHeight / 4) > 2000; },
          quarntest::Patience(30));
      ASSERT_GT(shown.width, 0) << "round " << round << ": the console answered but is not shown";
    }
  }
  ASSERT_TRUE(session.x.Close("Quarn"));
  EXPECT_EQ(session.game.WaitExit(), 0) << session.game.Terminal();
}

}  // namespace
