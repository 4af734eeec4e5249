#include "tests/game/shell/matchwindow.h"

#include <X11/keysym.h>

#include <chrono>
#include <cstdint>

#include "tests/game/shell/gamewindow.h"
#include "tests/patience.h"

namespace gamewindow {
namespace {

int Amber(const xscreen::Image& s, double x0, double y0, double x1, double y1) {
  return CountIn(s, x0, y0, x1, y1, IsAmber);
}

// The light blue of the game-over panel's bottom edge.
bool IsPanelEdge(std::uint32_t c) {
  int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return b > 200 && g > 170 && r > 130 && r < 180;
}

bool IsReadyGreen(std::uint32_t c) {
  int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return g > 150 && g > r + 50 && g > b + 50;
}

// Centres of the pause menu's LEAVE GAME and EXIT GAME, and of YES in
// their questions.
constexpr double kLeaveGame[2] = {0.500, 0.495}, kExitGame[2] = {0.500, 0.585}, kLeaveYes[2] = {0.385, 0.545};

}  // namespace

bool RoomReadyMarkLit(const xscreen::Image& s, int row) {
  const double top = 0.160 + 0.05 * (row - 1);
  return CountIn(s, 0.600, top + 0.005, 0.635, top + 0.045, IsReadyGreen) > 15;
}

// The table's amber title and the light blue left edge of its panel. The
// title alone is not enough: a robot in that colour standing at the top
// middle of the arena view (the other player's, seen ahead) or the robot on
// the loading screen has as much amber there.
bool ScoreTableShown(const xscreen::Image& s) {
  return Amber(s, 0.42, 0.12, 0.58, 0.165) > 100 && CountIn(s, 0.100, 0.15, 0.108, 0.80, IsPanelEdge) > 1000;
}

bool GameOverShown(const xscreen::Image& s) {
  return CountIn(s, 0.15, 0.927, 0.85, 0.94, IsPanelEdge) > 500 && Amber(s, 0.42, 0.165, 0.58, 0.2) > 50;
}

bool HudShown(const xscreen::Image& s) { return Amber(s, 0.82, 0.02, 0.98, 0.22) > 200; }

bool PauseMenuShown(const xscreen::Image& s) { return Amber(s, 0.35, 0.21, 0.65, 0.25) > 200; }

xscreen::Image PressSpaceUntilInArena(xscreen::Server& x, gameprocess::Game& game) {
  auto inArena = [](const xscreen::Image& s) { return !ScoreTableShown(s); };
  xscreen::Image arena;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
  do {
    x.KeyDown(XK_space, true);
    arena = WaitForScreen(x, game, inArena, quarntest::Patience(3));
    x.KeyDown(XK_space, false);
    if (arena.width == 0) arena = WaitForScreen(x, game, inArena, quarntest::Patience(2));
  } while (arena.width == 0 && game.Running() && std::chrono::steady_clock::now() < end);
  return arena;
}

bool ClickWhenHovered(xscreen::Server& x, gameprocess::Game& game, double fx, double fy) {
  xscreen::Image idle = x.Capture();
  MoveTo(x, fx, fy);
  xscreen::Image hovered = WaitForScreen(
      x, game,
      [&](const xscreen::Image& s) { return ChangedIn(s, idle, fx - 0.03, fy - 0.03, fx + 0.03, fy + 0.03) > 20; },
      quarntest::Patience(60));
  if (hovered.width == 0) return false;
  ClickAt(x, fx, fy);
  return true;
}

namespace {

// Escape opens the pause menu, the button its question, YES answers it.
SLeftMatch AnswerPauseMenu(xscreen::Server& x, gameprocess::Game& game, const double button[2]) {
  SLeftMatch left;
  x.KeyDown(XK_Escape, true);
  left.pause = WaitForScreen(x, game, PauseMenuShown, quarntest::Patience(60));
  x.KeyDown(XK_Escape, false);
  if (left.pause.width == 0 || !ClickWhenHovered(x, game, button[0], button[1])) return left;
  // The pause menu gives way to the question in the middle.
  left.question = WaitForScreen(
      x, game,
      [&](const xscreen::Image& s) { return !PauseMenuShown(s) && ChangedIn(s, left.pause, 0.25, 0.40, 0.75, 0.46) > 300; },
      quarntest::Patience(60));
  if (left.question.width == 0 || !ClickWhenHovered(x, game, kLeaveYes[0], kLeaveYes[1])) left.question = {};
  return left;
}

}  // namespace

SLeftMatch LeaveMatchToMainMenu(xscreen::Server& x, gameprocess::Game& game) {
  SLeftMatch left = AnswerPauseMenu(x, game, kLeaveGame);
  if (left.question.width == 0) return left;
  left.menu = WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return MainMenuShown(s, RECT{0, 0, x.Width(), x.Height()}); },
      quarntest::Patience(60));
  return left;
}

SLeftMatch ExitGameFromMatch(xscreen::Server& x, gameprocess::Game& game) {
  return AnswerPauseMenu(x, game, kExitGame);
}

}  // namespace gamewindow
