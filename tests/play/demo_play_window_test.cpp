// The demo menu's TEST PLAY in the real program, in a window of a private X
// server, played as a developer plays it: the menu opened by name from the
// script console over the main menu, TEST PLAY opens the creation of a
// local game with a one-minute time limit, CREATE opens its room, two
// computer players take the second and third places, START loads the match:
// the score table opens over the arena, both computer players' scripts run,
// Space spawns the player's own robot (the HUD's radar shows), and the limit
// brings the game-over table. Escape, LEAVE GAME and YES end the game and
// bring the main menu back. Screenshots of each step.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/shell/consolesession.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/matchwindow.h"
#include "tests/patience.h"

namespace {

using gamewindow::ChangedIn;
using gamewindow::Save;
using gamewindow::WaitForScreen;

// Centres of the controls of the UI script, in screen fractions.
constexpr double kTestPlay[2] = {0.50, 0.695};
constexpr double kCreate[2] = {0.400, 0.895};
constexpr double kTimeLimitEdit[2] = {0.855, 0.3225}, kTimeDown[2] = {0.950, 0.317};
constexpr double kSecondSlot[2] = {0.0575, 0.230}, kThirdSlot[2] = {0.0575, 0.280}, kStart[2] = {0.400, 0.895};

// The pilot name the creation needs.
constexpr char kSettings[] = "[QUARNNET]\r\nqn_prev_login_id=PILOT\r\n";

class DemoPlay : public gamewindow::ConsoleSession {
 public:
  DemoPlay() : ConsoleSession("demo_test_play") {}

  // Clicks the point and waits until the title bar shows another screen;
  // that screen, or one of width 0 (the screen then saved as `failed`).
  xscreen::Image ClickToNextScreen(const double at[2], const char* failed) {
    xscreen::Image next = gamewindow::ClickToNextScreen(x, game, at[0], at[1]);
    if (next.width == 0) Save(x.Capture(), failed);
    return next;
  }
  // The process log and the console's lines, for a failure message.
  std::string Story() const { return game.Log() + game.Terminal() + Console(); }
};

TEST(DemoPlayWindow, TestPlayHostsALocalMatchWithComputerPlayersToItsEndAndLeavingReturnsToTheMenus) {
  DemoPlay d;
  ASSERT_TRUE(d.ToMainMenu(kSettings));
  ASSERT_TRUE(d.OpenConsole());
  // The demo menu alone under the console, as a developer opens it.
  d.Command("ui_destroy MAINMENU");
  d.Command("ui_create DEMOPLAY");
  ASSERT_TRUE(d.WaitForConsole("Creating 'DEMOPLAY' was successed")) << d.Story();
  ASSERT_TRUE(d.CloseConsole());
  // A key typed fast into the console can stay down in the game's key state
  // (its release lost when the keyboard's 32-event buffer overflows), and
  // then no new press ever spawns the player in the match. Each letter of
  // the lines is pressed once more here, where the menu ignores it.
  gamewindow::Type(d.x, "uidestroymancpl");
  // Its title bar names it where the main menu's had none.
  xscreen::Image demo = WaitForScreen(
      d.x, d.game, [&](const xscreen::Image& s) { return ChangedIn(s, d.menu, 0.25, 0.04, 0.75, 0.11) > 300; },
      quarntest::Patience(60));
  ASSERT_GT(demo.width, 0) << "no demo menu\n" << d.Story();
  Save(demo, "demo_test_play_menu.png");

  xscreen::Image create = d.ClickToNextScreen(kTestPlay, "demo_test_play_failed.png");
  ASSERT_GT(create.width, 0) << "TEST PLAY opened no game creation\n" << d.Story();
  // A one-minute match: the time limit's down button steps 10 to 1, one
  // digit for another.
  for (int i = 0; i < 9; ++i) {
    xscreen::Image before = d.x.Capture();
    gamewindow::ClickAt(d.x, kTimeDown[0], kTimeDown[1]);
    xscreen::Image after = WaitForScreen(
        d.x, d.game,
        [&](const xscreen::Image& s) {
          return ChangedIn(s, before, kTimeLimitEdit[0] - 0.02, kTimeLimitEdit[1] - 0.02, kTimeLimitEdit[0] + 0.02,
                           kTimeLimitEdit[1] + 0.02) > 0;
        },
        quarntest::Patience(60));
    if (after.width == 0) Save(d.x.Capture(), "demo_test_play_failed.png");
    ASSERT_GT(after.width, 0) << "time limit step " << i << "\n" << d.Story();
  }
  Save(d.x.Capture(), "demo_test_play_create.png");
  xscreen::Image room = d.ClickToNextScreen(kCreate, "demo_test_play_failed.png");
  ASSERT_GT(room.width, 0) << "CREATE opened no room\n" << d.Story();

  // Two computer players in the second and third places.
  gamewindow::ClickAt(d.x, kSecondSlot[0], kSecondSlot[1]);
  ASSERT_TRUE(d.game.WaitForFile("log.txt", "COM1", quarntest::Patience(60))) << d.Story();
  gamewindow::ClickAt(d.x, kThirdSlot[0], kThirdSlot[1]);
  ASSERT_TRUE(d.game.WaitForFile("log.txt", "COM2", quarntest::Patience(60))) << d.Story();
  // START refuses ("not everyone is ready") until the server holds both
  // computer players ready, which is a few frames after they join.
  xscreen::Image ready = WaitForScreen(
      d.x, d.game,
      [](const xscreen::Image& s) { return gamewindow::RoomReadyMarkLit(s, 2) && gamewindow::RoomReadyMarkLit(s, 3); },
      quarntest::Patience(60));
  if (ready.width == 0) Save(d.x.Capture(), "demo_test_play_failed.png");
  ASSERT_GT(ready.width, 0) << "the computer players are not ready\n" << d.Story();
  Save(ready, "demo_test_play_room.png");

  // START: the match loads; its score table opens over the arena and the
  // computer players' robots run their scripts.
  gamewindow::ClickAt(d.x, kStart[0], kStart[1]);
  ASSERT_TRUE(d.game.WaitForLog("finish loading", quarntest::Patience(120))) << d.Story();
  xscreen::Image table = WaitForScreen(d.x, d.game, gamewindow::ScoreTableShown, quarntest::Patience(120));
  if (table.width == 0) Save(d.x.Capture(), "demo_test_play_failed.png");
  ASSERT_GT(table.width, 0) << "no score table\n" << d.Story();
  Save(table, "demo_test_play_match_table.png");
  for (const char* robot : {"of 'COM1'", "of 'COM2'"})
    EXPECT_TRUE(d.WaitForConsole(robot)) << robot << " runs no script\n" << d.Story();

  // The player's own robot joins them.
  xscreen::Image arena = gamewindow::PressSpaceUntilInArena(d.x, d.game);
  if (arena.width == 0) Save(d.x.Capture(), "demo_test_play_failed.png");
  ASSERT_GT(arena.width, 0) << "not spawned\n" << d.Story();
  xscreen::Image hud = WaitForScreen(d.x, d.game, gamewindow::HudShown, quarntest::Patience(60));
  if (hud.width == 0) Save(d.x.Capture(), "demo_test_play_failed.png");
  ASSERT_GT(hud.width, 0) << "no HUD, so no robot of its own\n" << d.Story();
  Save(hud, "demo_test_play_match.png");

  // The one-minute limit ends the match: the game-over table.
  xscreen::Image over = WaitForScreen(d.x, d.game, gamewindow::GameOverShown, quarntest::Patience(150));
  if (over.width == 0) Save(d.x.Capture(), "demo_test_play_failed.png");
  ASSERT_GT(over.width, 0) << "no game-over table\n" << d.Story();
  Save(over, "demo_test_play_game_over.png");

  gamewindow::SLeftMatch left = gamewindow::LeaveMatchToMainMenu(d.x, d.game);
  if (left.menu.width == 0) Save(d.x.Capture(), "demo_test_play_failed.png");
  ASSERT_GT(left.pause.width, 0) << "no game menu\n" << d.Story();
  ASSERT_GT(left.question.width, 0) << "LEAVE GAME asked nothing\n" << d.Story();
  ASSERT_GT(left.menu.width, 0) << "not back in the menus\n" << d.Story();
  Save(left.menu, "demo_test_play_back.png");
  EXPECT_TRUE(d.game.Running()) << d.game.Terminal();
}

}  // namespace
