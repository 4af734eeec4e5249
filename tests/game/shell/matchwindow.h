// A match of the real program in its window, as a player sees and leaves
// it: the opening score table, the arena with the HUD's radar once the
// player's robot is in, the game-over table and the pause menu; Space to
// spawn, and Escape, LEAVE GAME and YES back to the main menu. Screens are
// 800 x 600 and looked at in fractions.
#pragma once

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/xscreen.h"

namespace gamewindow {

// The game room's ready mark of a row (1 to 8) lit bright green: the
// server holds that player ready, so START can begin the match.
bool RoomReadyMarkLit(const xscreen::Image& s, int row);

// The score table of a match: its amber title "SCORES" on its panel.
bool ScoreTableShown(const xscreen::Image& s);
// The game-over table: the mode's name over the table and the bottom edge
// of its panel, which reaches lower than the score table's.
bool GameOverShown(const xscreen::Image& s);
// The HUD's radar, an amber ring in the top right corner: the player's own
// robot is in the arena.
bool HudShown(const xscreen::Image& s);
// The pause menu: its amber title "GAME MENU".
bool PauseMenuShown(const xscreen::Image& s);

// In the match's score table: presses Space until the table gives way to
// the arena. The key counts once the respawn delay is over and only as a
// new press, so it is pressed again until the table goes, held and released
// long enough for a slow frame to see each. The arena, or width 0.
xscreen::Image PressSpaceUntilInArena(xscreen::Server& x, gameprocess::Game& game);

// Rests the pointer on a button (fractions) until it shows its hover
// picture (the button takes the mouse), then clicks it; false when it never
// did.
bool ClickWhenHovered(xscreen::Server& x, gameprocess::Game& game, double fx, double fy);

// The screens on the way out of a match; from the first step that did not
// come on, each has width 0.
struct SLeftMatch {
  xscreen::Image pause, question, menu;
};
// Escape opens the pause menu, LEAVE GAME its question, YES ends the game:
// the main menu comes back.
SLeftMatch LeaveMatchToMainMenu(xscreen::Server& x, gameprocess::Game& game);
// Escape opens the pause menu, EXIT GAME its question, YES ends the
// program (no menu follows: `menu` stays empty). The question has width 0
// when YES was not taken.
SLeftMatch ExitGameFromMatch(xscreen::Server& x, gameprocess::Game& game);

}  // namespace gamewindow
