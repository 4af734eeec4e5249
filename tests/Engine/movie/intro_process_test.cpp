// The opening movies in the real game program: they play in turn, each to
// its end, and a missing one is a log line after which the intro goes on.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "tests/game/shell/gameprocess.h"

namespace fs = std::filesystem;

TEST(IntroMovies, PlayInTurnAndAMissingOneGoesOn) {
  gameprocess::Game game("intro");
  fs::remove(game.folder / "movie" / "duvo.mpeg");
  ASSERT_TRUE(game.Start({{"SDL_VIDEODRIVER", "offscreen"},
                          {"QUARN_HEADLESS", "1"},
                          {"ALSOFT_DRIVERS", "null"},
                          {"SDL_AUDIODRIVER", "dummy"}}));
  ASSERT_TRUE(game.WaitForLog("Movie : movie\\intro.mpg ended")) << game.Log();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.WaitExit(), 0);
  std::string log = game.Log();
  gameprocess::ExpectInOrder(
      log, {"Sound : device", "Movie : movie\\wemba.mpg (320 x 240)", "Movie : movie\\wemba.mpg ended",
            "Movie Error : movie\\duvo.mpeg", "Movie : movie\\intro.mpg (320 x 240)", "Movie : movie\\intro.mpg ended",
            "--- Velko3D system has been released successfully ---"});
  EXPECT_EQ(log.find("Sound list"), std::string::npos) << "the generated sound list has no bad line\n" << log;
}
