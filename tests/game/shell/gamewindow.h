// The game program in a window of a private X server, looked at and played
// as a player does: the environment that puts it there, the start to the
// main menu, waiting for a screen, comparing pictures and counting colours,
// clicks and typing, and screenshots saved under build/screenshots/.
// Rectangles and points "in fractions" are fractions of the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/d3dtypes.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/xscreen.h"

namespace gamewindow {

// For Game::Start: the program on the server's display, with the graphics
// forced on in a headless run and silent sound.
std::vector<std::pair<std::string, std::string>> XEnvironment(const xscreen::Server& x);

// Captures the screen until `ready` holds for a capture or the time runs
// out (or the program ends); the last capture, or one of width 0.
xscreen::Image WaitForScreen(xscreen::Server& x, gameprocess::Game& game,
                             const std::function<bool(const xscreen::Image&)>& ready,
                             double seconds = gameprocess::kStartSeconds);

// The main menu is on the screen within `picture`: each of its five buttons
// (0.3 wide, 0.07 high, from y = 0.40 of the picture) shows its caption in
// the menu's cream text colour, over the menus' backdrop.
bool MainMenuShown(const xscreen::Image& s, const RECT& picture);

// The script console is open: its panel over the top quarter of the screen
// ends in an amber line two pixels high across the whole width. (A change
// of the top quarter is no sign of it where robots or the camera move.)
bool ConsoleShown(const xscreen::Image& s);

// Writes the image as build/screenshots/<name> (a gtest failure when it
// cannot).
void Save(const xscreen::Image& image, const char* name);

// Starts the program with velko3d.ini holding no intro and `settings`, with
// key repeat off (a held key would repeat into an edit), skips the company
// movies with a held Escape and waits for the main menu: its picture, or
// one of width 0 when a step does not come.
// Escape held from the first opening movie on skips both; true once the
// second has gone, skipped or played to its end.
bool SkipOpeningMovies(xscreen::Server& x, gameprocess::Game& game);
xscreen::Image StartToMainMenu(xscreen::Server& x, gameprocess::Game& game, const std::string& settings = "");

// Pixels of the rectangle [x0, x1) x [y0, y1) whose colour differs from the
// same pixel of `base` by more than 40 in some channel (small changes of
// filtering or blending do not count).
int Changed(const xscreen::Image& s, const xscreen::Image& base, int x0, int y0, int x1, int y1);
// The same over a rectangle in fractions.
int ChangedIn(const xscreen::Image& s, const xscreen::Image& base, double x0, double y0, double x1, double y1);
// Pixels of the rectangle (in fractions) whose colour (0xRRGGBB) passes `is`.
int CountIn(const xscreen::Image& s, double x0, double y0, double x1, double y1, bool (*is)(std::uint32_t));
// The interface's colours: the amber of titles and the HUD, the cream of
// menu captions, the strong red of the failure title.
bool IsAmber(std::uint32_t c);
bool IsCream(std::uint32_t c);
bool IsRed(std::uint32_t c);

// A click, or the pointer moved without one, at a point in fractions, as a
// hand gives it: the pointer goes there, and the button goes down and up
// once the game has taken the move (xscreen::Server::Click).
void ClickAt(xscreen::Server& x, double fx, double fy);
// Clicks at the point (fractions) and waits until the title bar (the band
// from y = 0.04 to 0.11 over the middle half) shows another screen; that
// screen, or one of width 0.
xscreen::Image ClickToNextScreen(xscreen::Server& x, gameprocess::Game& game, double fx, double fy);
void MoveTo(xscreen::Server& x, double fx, double fy);
// Types `text` with XTest on the server's US keymap: upper-case letters,
// '_' and '|' with Shift held, every other character as its Latin-1 keysym;
// returns once the game has taken the last key.
void Type(xscreen::Server& x, const std::string& text);

}  // namespace gamewindow
