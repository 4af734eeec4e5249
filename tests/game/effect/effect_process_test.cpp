// The real game program, headless, on the generated data: its start-up
// makes the effect pools from the generated effect packages.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/game/shell/gameprocess.h"

namespace {

TEST(EffectProcess, StartUpLoadsEveryEffectPackage) {
  gameprocess::Game game("effects");
  ASSERT_TRUE(game.Start({{"SDL_VIDEODRIVER", "offscreen"},
                          {"QUARN_HEADLESS", "1"},
                          {"ALSOFT_DRIVERS", "null"},
                          {"SDL_AUDIODRIVER", "dummy"}}));
  ASSERT_TRUE(game.WaitForFile("velko3d.ini", "VERSION=1.1020")) << game.Log();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.WaitExit(), 0);
  const std::string log = game.Log();
  gameprocess::ExpectInOrder(log, {"Initializing game data", "fire.tga", "shock.tga", "release precache"});
  EXPECT_EQ(log.find("Cannot load effect"), std::string::npos) << log;
  EXPECT_EQ(log.find("[pending] InitEffectList"), std::string::npos) << log;
}

}  // namespace
