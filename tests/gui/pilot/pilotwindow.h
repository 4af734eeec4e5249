// The real game program in a window of a private X server, driven through
// the single-player menus as a player does: the screen compared region by
// region, clicks at fractions of the screen, typing, the developer console,
// the pilot account file read back, and the campaign's scripts changed in a
// game folder's data archive.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"

namespace pilotwindow {

constexpr int kW = 800, kH = 600;  // the picture fills the screen

// The title bar's text, which names each screen (fractions of the screen).
constexpr double kTitle[4] = {0.3, 0.03, 0.7, 0.12};

// The shared window helpers these tests use by their short names.
using gamewindow::ChangedIn;
using gamewindow::ClickAt;
using gamewindow::StartToMainMenu;
using gamewindow::Type;

// The screen once the rectangle differs from `before` in more than `pixels`
// pixels (width 0 when it never does).
xscreen::Image WaitForChange(xscreen::Server& x, gameprocess::Game& game, const xscreen::Image& before, double x0,
                             double y0, double x1, double y1, int pixels = 200);

// Settings that open the developer console with the grave key and write
// its lines into net_log.txt of the game folder.
extern const char kConsoleSettings[];

// Opens the developer console over the screen: the screen with it open,
// width 0 when it does not open.
xscreen::Image OpenConsole(xscreen::Server& x, gameprocess::Game& game);
// One console line, typed and entered.
void Command(xscreen::Server& x, const std::string& line);
// Waits for a console line holding `text` (kConsoleSettings).
bool WaitForConsole(gameprocess::Game& game, const std::string& text);

// What a pilot account file holds (the fields the tests look at).
struct Achievement {
  std::string mission;
  std::uint32_t lastMs = 0, bestMs = 0, tries = 0, clears = 0;
};
struct Account {
  bool ok = false;  // the tag, version and every record were read
  std::uint32_t playTime = 0;
  std::string previousMission;
  std::vector<Achievement> achievements;
  const Achievement* Find(const std::string& mission) const;
};
Account ReadAccount(const gameprocess::fs::path& file);

// The screens a new pilot passes on the way to the first mission's briefing.
struct Briefing {
  xscreen::Image pilots, selected, missions, chosen, briefing;
};
// From the main menu: SINGLE PLAY, NEW, the name typed, CREATE, the pilot's
// line, NEXT, the first mission's box, START. Gtest failures on the way;
// `briefing` has width 0 when it was not reached.
Briefing NewPilotToFirstBriefing(xscreen::Server& x, gameprocess::Game& game, const xscreen::Image& menu,
                                 const std::string& pilot);

// Replaces `from` by `to` in a text file of the game folder's data archive
// (gtest failure when the file or the text is not there).
void EditArchivedText(const gameprocess::fs::path& archive, const std::string& path, const std::string& from,
                      const std::string& to);

}  // namespace pilotwindow
