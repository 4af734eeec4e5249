// The game program in a window of a private X server, looked at as a player
// sees it: the environment that puts it there, waiting for a screen, the
// main menu's look, and screenshots saved under build/screenshots/.
#pragma once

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
// the menu's cream text colour.
bool MainMenuShown(const xscreen::Image& s, const RECT& picture);

// Writes the image as build/screenshots/<name> (a gtest failure when it
// cannot).
void Save(const xscreen::Image& image, const char* name);

}  // namespace gamewindow
