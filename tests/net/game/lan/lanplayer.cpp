/*
 * Drives one game program on its own X screen through the LAN menus, into a match and back out,
 * clicking at positions given as fractions of the screen and judging each step by pixels. Control
 * runs from StartToMainMenu to either ToCreateMenu or JoinFirstGame, then Spawn and
 * LeaveToMainMenu, each relying on the screen the one before it left. A wait that gives up yields
 * an image of width 0, which the menu and match steps turn into a saved screenshot and false.
 */
#include "tests/net/game/lan/lanplayer.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "tests/game/shell/gamewindow.h"
#include "tests/patience.h"

namespace lantest {

// `r` holds left, top, right and bottom as fractions of the kW by kH screen. Right and bottom are
// exclusive, and nothing is clipped here, so the fractions must stay within 0 to 1.
int AmberPixels(const xscreen::Image& s, const double r[4]) {
  int n = 0;
  for (int y = static_cast<int>(r[1] * kH); y < static_cast<int>(r[3] * kH); ++y)
    for (int x = static_cast<int>(r[0] * kW); x < static_cast<int>(r[2] * kW); ++x) {
      std::uint32_t c = s.At(x, y);
      int red = c >> 16 & 0xFF, green = c >> 8 & 0xFF, blue = c & 0xFF;
      // Each comparison chain adds 0 or 1. A pixel of 230, 180, 40 counts; white does not, since
      // its green and blue are both too high.
      n += red > 200 && green > 140 && green < 215 && blue < 90;
    }
  return n;
}

int ReadyGreen(const xscreen::Image& s, const double r[4]) {
  int n = 0;
  for (int y = static_cast<int>(r[1] * kH); y < static_cast<int>(r[3] * kH); ++y)
    for (int x = static_cast<int>(r[0] * kW); x < static_cast<int>(r[2] * kW); ++x) {
      std::uint32_t c = s.At(x, y);
      int red = c >> 16 & 0xFF, green = c >> 8 & 0xFF, blue = c & 0xFF;
      // Green must lead both other channels by more than 50, so greys and white never count
      // however bright: 60, 200, 60 passes, 180, 200, 60 does not.
      n += green > 150 && green > red + 50 && green > blue + 50;
    }
  return n;
}

// The settings have to be on disk before the program starts. The stream is a temporary, so it is
// flushed and closed at the end of the statement.
CPlayer::CPlayer(const char* name, const char* pilot, bool debug) : x(kW, kH), game(name) {
  std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[QUARNNET]\r\nqn_prev_login_id=" << pilot
                                             << "\r\n[NETWORK]\r\nnet_make_logfile=1\r\n"
                                             << (debug ? "[project tesmar]\r\nDEBUG=1\r\n" : "");
}

bool CPlayer::StartToMainMenu(const CNamespacePair& net, int side) {
  if (!x.Ok()) return false;
  bool started = false;
  // The program is launched from within the namespace of `side`, which gives it that machine's
  // network. `started` is captured by reference and read right after the call.
  net.RunInside(side, [&] { started = game.Start(gamewindow::XEnvironment(x)); });
  if (!started || !gamewindow::SkipOpeningMovies(x, game)) return false;
  return gamewindow::WaitForScreen(x, game, [](const xscreen::Image& s) {
           return gamewindow::MainMenuShown(s, RECT{0, 0, kW, kH});
         }).width > 0;
}

xscreen::Image CPlayer::ClickToNextScreen(double fx, double fy) {
  return gamewindow::ClickToNextScreen(x, game, fx, fy);
}

// Clicks once and does not repeat it. `shown` should be false for the screen before the click, or
// the old picture can satisfy the wait.
xscreen::Image CPlayer::ClickUntil(double fx, double fy, const std::function<bool(const xscreen::Image&)>& shown,
                                   double seconds) {
  x.Click(static_cast<int>(fx * kW), static_cast<int>(fy * kH));
  return gamewindow::WaitForScreen(x, game, shown, quarntest::Patience(seconds));
}

bool CPlayer::ToCreateMenu(const std::string& side) {
  if (ClickToNextScreen(kMultiPlay[0], kMultiPlay[1]).width == 0) return Failed(side + "_multiplay_missing.png");
  xscreen::Image list = ClickToNextScreen(kLanGame[0], kLanGame[1]);
  if (list.width == 0) return Failed(side + "_servermenu_missing.png");
  gamewindow::Save(list, (side + "_servermenu.png").c_str());
  xscreen::Image create = ClickToNextScreen(kServerCreate[0], kServerCreate[1]);
  if (create.width == 0) return Failed(side + "_createmenu_missing.png");
  gamewindow::Save(create, (side + "_createmenu.png").c_str());
  return true;
}

bool CPlayer::JoinFirstGame(const std::string& side, const xscreen::Image& room) {
  if (ClickToNextScreen(kMultiPlay[0], kMultiPlay[1]).width == 0) return Failed(side + "_multiplay_missing.png");
  if (ClickToNextScreen(kLanGame[0], kLanGame[1]).width == 0) return Failed(side + "_servermenu_missing.png");
  // Within the announcement period (4 s, with the machine's patience) the
  // hosted game is the first row: its name lights the row.
  xscreen::Image found = gamewindow::WaitForScreen(
      x, game,
      [&](const xscreen::Image& s) {
        // One bright pixel in the row is enough, and the name is not read, so the wanted game must
        // be the one listed first.
        return s.Brightest(static_cast<int>(kFirstRow[0] * kW), static_cast<int>(kFirstRow[1] * kH),
                           static_cast<int>(kFirstRow[2] * kW), static_cast<int>(kFirstRow[3] * kH)) > 180;
      },
      quarntest::Patience(30));
  if (found.width == 0) return Failed(side + "_game_not_listed.png");
  gamewindow::Save(found, (side + "_servermenu.png").c_str());
  // The program samples the pointer once a frame: the row is chosen (its
  // text turns amber) before JOIN is clicked.
  x.Click(static_cast<int>((kFirstRow[0] + 0.05) * kW), static_cast<int>((kFirstRow[1] + kFirstRow[3]) * 0.5 * kH));
  xscreen::Image chosen = gamewindow::WaitForScreen(
      x, game, [](const xscreen::Image& s) { return AmberPixels(s, kFirstRow) > 20; }, quarntest::Patience(30));
  if (chosen.width == 0) return Failed(side + "_row_not_chosen.png");
  gamewindow::Save(chosen, (side + "_servermenu_chosen.png").c_str());
  x.Click(static_cast<int>(kServerJoin[0] * kW), static_cast<int>(kServerJoin[1] * kH));
  // Only the top 12% is compared with `room`, the picture of the room to expect; differences
  // further down do not matter.
  xscreen::Image joined = gamewindow::WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return Changed(s, room, 0.0, 0.0, 1.0, 0.12) < 50; },
      quarntest::Patience(60));
  if (joined.width == 0) return Failed(side + "_join_failed.png");
  gamewindow::Save(joined, (side + "_room.png").c_str());
  return true;
}

// Has to be called before the player enters the arena, because it first waits for the score table
// and presses space only after that.
bool CPlayer::Spawn(const std::string& side) {
  xscreen::Image table = gamewindow::WaitForScreen(x, game, ScoreTableShown, quarntest::Patience(120));
  if (table.width == 0) return Failed(side + "_match_table_missing.png");
  gamewindow::Save(table, (side + "_match_start.png").c_str());
  xscreen::Image arena = gamewindow::PressSpaceUntilInArena(x, game);
  if (arena.width == 0) return Failed(side + "_not_spawned.png");
  // The HUD comes with the player's own robot over the character ports:
  // its radar (an amber ring in the top right corner) shows it.
  xscreen::Image hud = gamewindow::WaitForScreen(x, game, gamewindow::HudShown, quarntest::Patience(60));
  if (hud.width == 0) return Failed(side + "_match_hud_missing.png");
  gamewindow::Save(hud, (side + "_match.png").c_str());
  return true;
}

// The whole way out is attempted before anything is checked. Testing the pictures in order makes
// the first empty one name the step that failed.
bool CPlayer::LeaveToMainMenu(const std::string& side) {
  gamewindow::SLeftMatch left = gamewindow::LeaveMatchToMainMenu(x, game);
  if (left.pause.width == 0) return Failed(side + "_pause_missing.png");
  gamewindow::Save(left.pause, (side + "_pause.png").c_str());
  if (left.question.width == 0) return Failed(side + "_leave_question_missing.png");
  gamewindow::Save(left.question, (side + "_leave_question.png").c_str());
  if (left.menu.width == 0) return Failed(side + "_main_menu_missing.png");
  gamewindow::Save(left.menu, (side + "_main_menu.png").c_str());
  return true;
}

// Captures the screen as it is now, not the picture a wait rejected. The constant false lets
// callers fail in a single return statement.
bool CPlayer::Failed(const std::string& name) {
  gamewindow::Save(x.Capture(), name.c_str());
  return false;
}

std::string CPlayer::Story() const { return game.Log() + game.Terminal() + NetLog(); }

// Read afresh on each call, so a later call can return more text while the program runs.
std::string CPlayer::NetLog() const { return gameprocess::ReadText(game.folder / "net_log.txt"); }

}  // namespace lantest
