// Every way out of the real program ends it in order with status 0, from
// the screens where a network game is running: the game room of a skirmish
// (its server and client already talk through the network library) and
// the skirmish match. Ways out: the pause menu's EXIT GAME and YES (in a
// match), SIGTERM, SIGINT (Ctrl+C in the terminal) and the window's close
// request. Each case starts its own program in its own X server.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/matchwindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

constexpr int kW = 800, kH = 600;

// Centres of the controls of the UI script, in screen fractions.
constexpr double kMultiPlay[2] = {0.50, 0.525}, kSkirmish[2] = {0.50, 0.335};
constexpr double kCreate[2] = {0.400, 0.895};
constexpr double kSecondSlot[2] = {0.0575, 0.230}, kStart[2] = {0.400, 0.895};
// The pause menu's EXIT GAME, and YES of its question.
constexpr double kExitGame[2] = {0.500, 0.585}, kYes[2] = {0.385, 0.545};

// The pilot name the creation needs, and a game port of this test's own:
// other programs on the machine may hold the default one.
std::string Settings() {
  return "[QUARNNET]\r\nqn_prev_login_id=PILOT\r\n[SERVER]\r\ns_port=" + std::to_string(20000 + getpid() % 20000) +
         "\r\n";
}

enum class Screen { kSkirmishRoom, kSkirmishMatch };
enum class Way { kExitGame, kSigterm, kSigint, kCloseWindow };

struct Case {
  Screen screen;
  Way way;
  const char* name;
};

// The case's name in test listings (not the bytes of its pointer).
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Quitting : public testing::TestWithParam<Case> {
 protected:
  Quitting() : x(kW, kH), game(std::string("quit_") + GetParam().name) {}

  bool Fail(const char* what) {
    gamewindow::Save(x.Capture(), (std::string("quit_") + GetParam().name + "_failed.png").c_str());
    ADD_FAILURE() << what << "\n" << game.Log() << game.Terminal();
    return false;
  }

  // MAIN MENU -> MULTI PLAY -> SKIRMISH -> CREATE: the game room, whose
  // server and own client run on the network library's loopback.
  bool ToRoom() {
    if (!x.Ok()) return Fail("Xvfb did not start");
    if (gamewindow::StartToMainMenu(x, game, Settings()).width == 0) return Fail("no main menu");
    if (gamewindow::ClickToNextScreen(x, game, kMultiPlay[0], kMultiPlay[1]).width == 0) return Fail("no multi play");
    if (gamewindow::ClickToNextScreen(x, game, kSkirmish[0], kSkirmish[1]).width == 0) return Fail("no creation");
    if (gamewindow::ClickToNextScreen(x, game, kCreate[0], kCreate[1]).width == 0) return Fail("no game room");
    // The room's client connects to the room's server.
    if (!game.WaitForLog("Connecting to server", quarntest::Patience(60))) return Fail("no connection");
    return true;
  }

  // In the room: a computer player in the second row, START, and the
  // match's opening score table.
  bool ToMatch() {
    gamewindow::ClickAt(x, kSecondSlot[0], kSecondSlot[1]);
    if (gamewindow::WaitForScreen(
            x, game, [](const xscreen::Image& s) { return gamewindow::RoomReadyMarkLit(s, 2); },
            quarntest::Patience(60))
            .width == 0)
      return Fail("the computer player is not ready");
    gamewindow::ClickAt(x, kStart[0], kStart[1]);
    xscreen::Image match = gamewindow::WaitForScreen(x, game, gamewindow::ScoreTableShown, quarntest::Patience(180));
    if (match.width == 0) return Fail("no match");
    gamewindow::Save(match, (std::string("quit_") + GetParam().name + "_match.png").c_str());
    return true;
  }

  // In the arena (a key ends the opening score table; at that table a key
  // only asks to enter), Escape opens the pause menu, EXIT GAME its
  // question, YES ends the program.
  bool ExitGame() {
    if (gamewindow::PressSpaceUntilInArena(x, game).width == 0) return Fail("not in the arena");
    x.KeyDown(XK_Escape, true);
    xscreen::Image pause = gamewindow::WaitForScreen(x, game, gamewindow::PauseMenuShown, quarntest::Patience(60));
    x.KeyDown(XK_Escape, false);
    if (pause.width == 0) return Fail("no pause menu");
    if (!gamewindow::ClickWhenHovered(x, game, kExitGame[0], kExitGame[1])) return Fail("EXIT GAME not taken");
    xscreen::Image question = gamewindow::WaitForScreen(
        x, game,
        [&](const xscreen::Image& s) {
          return !gamewindow::PauseMenuShown(s) && gamewindow::ChangedIn(s, pause, 0.25, 0.40, 0.75, 0.46) > 300;
        },
        quarntest::Patience(60));
    if (question.width == 0) return Fail("no question");
    gamewindow::Save(question, (std::string("quit_") + GetParam().name + "_question.png").c_str());
    if (!gamewindow::ClickWhenHovered(x, game, kYes[0], kYes[1])) return Fail("YES not taken");
    return true;
  }

  xscreen::Server x;
  gameprocess::Game game;
};

TEST_P(Quitting, EndsInOrderWithStatusZero) {
  const Case& c = GetParam();
  ASSERT_TRUE(ToRoom());
  if (c.screen == Screen::kSkirmishMatch) ASSERT_TRUE(ToMatch());
  switch (c.way) {
    case Way::kExitGame:
      ASSERT_TRUE(ExitGame());
      break;
    case Way::kSigterm:
      game.Signal(SIGTERM);
      break;
    case Way::kSigint:
      game.Signal(SIGINT);
      break;
    case Way::kCloseWindow:
      ASSERT_TRUE(x.Close("Quarn"));
      break;
  }
  EXPECT_EQ(game.WaitExit(quarntest::Patience(gameprocess::kExitSeconds)), 0) << game.Log() << game.Terminal();
  gameprocess::ExpectInOrder(game.Log(), {"release all game data", "release precache",
                                          "--- Velko3D system has been released successfully ---"});
}

INSTANTIATE_TEST_SUITE_P(
    ScreensAndWaysOut, Quitting,
    testing::Values(Case{Screen::kSkirmishRoom, Way::kSigterm, "room_sigterm"},
                    Case{Screen::kSkirmishRoom, Way::kSigint, "room_sigint"},
                    Case{Screen::kSkirmishRoom, Way::kCloseWindow, "room_close"},
                    Case{Screen::kSkirmishMatch, Way::kExitGame, "match_exitgame"},
                    Case{Screen::kSkirmishMatch, Way::kSigterm, "match_sigterm"},
                    Case{Screen::kSkirmishMatch, Way::kSigint, "match_sigint"},
                    Case{Screen::kSkirmishMatch, Way::kCloseWindow, "match_close"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
