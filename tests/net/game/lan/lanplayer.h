// One real game program of a two-machine LAN test, on its own private X
// server and in its own copy of the game folder, started inside one side
// of a namespace pair and driven as a player drives it: clicks on the
// menus, keys, and what its screen shows (the room's ready marks, the score
// table, the game-over table, the pause menu).
#pragma once

#include <functional>
#include <string>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/matchwindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/net/game/lan/netns.h"

namespace lantest {

constexpr int kW = 800, kH = 600;

// Centres of the buttons of the UI script (fractions of the screen).
constexpr double kMultiPlay[2] = {0.50, 0.525}, kLanGame[2] = {0.50, 0.425};
constexpr double kServerJoin[2] = {0.600, 0.895}, kServerCreate[2] = {0.805, 0.895};
constexpr double kCreateCreate[2] = {0.400, 0.895};
// The death-match limits overlay: the frag and time limits' edits and the
// time limit's down arrow.
constexpr double kFragEdit[4] = {0.830, 0.240, 0.880, 0.285}, kFragDown[2] = {0.950, 0.257};
constexpr double kTimeEdit[4] = {0.830, 0.300, 0.880, 0.345}, kTimeDown[2] = {0.950, 0.317};
// The room: START / "O  K".
constexpr double kRoomStart[2] = {0.400, 0.895};
// The first row of the server list (name column).
constexpr double kFirstRow[4] = {0.116, 0.183, 0.390, 0.218};

// Row n (1-8) of the room: its open/computer/closed button and its ready
// mark.
inline double RowButtonY(int row) { return 0.13 + 0.05 * row; }
inline void RowReady(int row, double r[4]) {
  r[0] = 0.600, r[1] = 0.11 + 0.05 * row, r[2] = 0.635, r[3] = 0.15 + 0.05 * row;
}

// Pixels of the rectangle (fractions of the screen) that differ clearly.
inline int Changed(const xscreen::Image& a, const xscreen::Image& b, double x0, double y0, double x1, double y1) {
  return gamewindow::ChangedIn(a, b, x0, y0, x1, y1);
}
// Pixels of the selected rows' amber text in the rectangle.
int AmberPixels(const xscreen::Image& s, const double r[4]);
// The bright green of a lit ready mark in the rectangle.
int ReadyGreen(const xscreen::Image& s, const double r[4]);

// The match's screens: the score table, the game-over table, the pause menu.
using gamewindow::GameOverShown;
using gamewindow::PauseMenuShown;
using gamewindow::ScoreTableShown;

class CPlayer {
 public:
  // `debug` turns the script console on (DEBUG=1).
  CPlayer(const char* name, const char* pilot, bool debug = false);

  // Started inside the side's namespace, past the movies to the main menu.
  bool StartToMainMenu(const CNamespacePair& net, int side);
  // Clicks at the point and waits until the title bar shows another
  // screen; that screen, or one of width 0.
  xscreen::Image ClickToNextScreen(double fx, double fy);
  // Clicks at the point and waits until `shown` holds.
  xscreen::Image ClickUntil(double fx, double fy, const std::function<bool(const xscreen::Image&)>& shown,
                            double seconds = 60);
  // From the main menu through MULTI PLAY, LAN GAME and CREATE to the
  // create menu; false when a screen does not come.
  bool ToCreateMenu(const std::string& side);
  // From the main menu to the LAN server list, then waits for the first
  // row (a hosted game), chooses it and joins: true once the screen's title
  // bar matches the host's `room`.
  bool JoinFirstGame(const std::string& side, const xscreen::Image& room);
  // In the match's opening score table: presses Space until the arena
  // shows, then waits for the HUD's radar (the player's own robot).
  bool Spawn(const std::string& side);
  // Escape, then LEAVE GAME and YES: back to the main menu.
  bool LeaveToMainMenu(const std::string& side);
  // Saves the current screen under `name` and returns false.
  bool Failed(const std::string& name);
  // What the program wrote, for a failure message.
  std::string Story() const;
  // The process log with the script console's lines.
  std::string NetLog() const;

  xscreen::Server x;
  gameprocess::Game game;
};

}  // namespace lantest
