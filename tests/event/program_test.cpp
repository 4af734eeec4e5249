// The real game program, headless, loads the real event library from its
// folder at start-up and releases it at shutdown.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/game/shell/gameprocess.h"

namespace {

using gameprocess::Game;

TEST(EventProgram, TheGameLoadsAndReleasesTheEventLibrary) {
  Game game("event_library");
  ASSERT_TRUE(game.Start({{"SDL_VIDEODRIVER", "offscreen"},
                          {"QUARN_HEADLESS", "1"},
                          {"ALSOFT_DRIVERS", "null"},
                          {"SDL_AUDIODRIVER", "dummy"}}));
  ASSERT_TRUE(game.WaitForFile("velko3d.ini", "VERSION=1.1020")) << game.Log();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.WaitExit(), 0);
  std::string log = game.Log();
  gameprocess::ExpectInOrder(log, {"Event Handlers loaded", "release all game data"});
  EXPECT_EQ(log.find("no event library"), std::string::npos) << log;
}

}  // namespace
