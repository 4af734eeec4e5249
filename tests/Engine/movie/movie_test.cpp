// The intro movie player on a started engine: a generated movie's frames
// reach the back surface stretched over it, it ends by itself or when a skip
// key is held, and a file that is missing or cannot be decoded ends at once.
// Frame times as the file stamps them, however far ahead.
#include "Engine/movie/movie.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "Engine/log/tolvlog.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/sound/sound.h"
#include "platform/graphics/gldevice.h"
#include "platform/window/asynckey.h"
#include "platform/window/video.h"
#include "screenshot.h"
#include "tests/Engine/render/enginefixture.h"
#include "tools/datagen/movies.h"

namespace {

constexpr std::uint32_t kLeft = 0xC02020, kRight = 0x2020C0;

bool Near(std::uint32_t argb, std::uint32_t rgb, int tolerance = 40) {
  for (int s : {16, 8, 0})
    if (std::abs(static_cast<int>((argb >> s) & 0xFF) - static_cast<int>((rgb >> s) & 0xFF)) > tolerance) return false;
  return true;
}

}  // namespace

class MovieTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/quarn_movie_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    std::string error;
    ASSERT_TRUE(WriteMovie(dir + "/test.mpg", 1.0, MovieLook{kLeft, kRight}, 440.0, &error)) << error;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, 200, 150)); }
  void TearDown() override {
    plat::SetHeldKey(plat::VK_SPACE, false);
    ReleaseMovie();
    enginetest::Stop(window);
  }
  HWND window = nullptr;
  static std::string dir;
};
std::string MovieTest::dir;

TEST_F(MovieTest, FramesReachTheBackSurfaceStretchedUntilTheEnd) {
  InitMovie();
  PlayMovie((dir + "/test.mpg").c_str());
  ASSERT_TRUE(MoviePlayer.Stream().IsOpened());
  ASSERT_EQ(UpdateMovie(), 0);
  plat::Image img;
  ASSERT_TRUE(plat::ReadBackSurface(lpDDSback, img));
  ASSERT_EQ(img.width, 200);
  screenshot::Save(img, "movie_first_frame.png");
  // The left and right halves in their colours, out to the surface's edges
  // (below the moving bar, which starts at the top).
  for (int y : {75, 110, 147}) {
    EXPECT_TRUE(Near(img.At(2, y), kLeft)) << std::hex << img.At(2, y);
    EXPECT_TRUE(Near(img.At(90, y), kLeft)) << std::hex << img.At(90, y);
    EXPECT_TRUE(Near(img.At(110, y), kRight)) << std::hex << img.At(110, y);
    EXPECT_TRUE(Near(img.At(197, y), kRight)) << std::hex << img.At(197, y);
  }
  int frames = 1;
  while (UpdateMovie() == 0 && frames < 500) ++frames;
  EXPECT_GE(frames, 20) << "a second at 25 frames per second";
  EXPECT_LE(frames, 30);
  EXPECT_EQ(UpdateMovie(), 1) << "ended stays ended";
  EXPECT_FALSE(MoviePlayer.Stream().IsPlaying());
}

TEST_F(MovieTest, SoundPlaysOnTheSoundSystemsOutput) {
  PlayMovie((dir + "/test.mpg").c_str());
  EXPECT_FALSE(MoviePlayer.Stream().HasSound()) << "no sound system yet";
  InitSound();  // no archives: no list, but an output
  PlayMovie((dir + "/test.mpg").c_str());
  EXPECT_TRUE(MoviePlayer.Stream().HasSound());
  int passes = 0;
  while (UpdateMovie() == 0 && passes < 500) ++passes;
  EXPECT_LT(passes, 500);
  ReleaseMovie();  // before the output goes, as the program's shutdown does
  ReleaseSound();
}

TEST_F(MovieTest, HeldSkipKeyEndsOnTheFirstUpdate) {
  InitMovie();
  plat::SetHeldKey(plat::VK_SPACE, true);
  PlayMovie((dir + "/test.mpg").c_str());
  ASSERT_TRUE(MoviePlayer.Stream().IsOpened());
  EXPECT_EQ(UpdateMovie(), 1);
  EXPECT_FALSE(MoviePlayer.Stream().IsOpened());
  EXPECT_FALSE(MoviePlayer.IsInitialized());
  plat::Image img;
  ASSERT_TRUE(plat::ReadBackSurface(lpDDSback, img));
  EXPECT_EQ(img.At(100, 75) & 0xFFFFFF, 0u) << "the surfaces are cleared";
}

TEST_F(MovieTest, MissingOrUndecodableFilesEndAtOnce) {
  std::string garbage = dir + "/garbage.mpg";
  {
    std::ofstream out(garbage, std::ios::binary);
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(i * 37));
  }
  std::string truncated = dir + "/truncated.mpg";
  {
    std::ifstream in(dir + "/test.mpg", std::ios::binary);
    std::string head(2000, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(truncated, std::ios::binary) << head;
  }
  for (const std::string& file : {dir + "/missing.mpg", garbage, std::string("movie\\nothing.mpeg")}) {
    InitMovie();
    PlayMovie(file.c_str());
    EXPECT_EQ(UpdateMovie(), 1) << file;
  }
  // A cut file plays what it holds and ends.
  InitMovie();
  PlayMovie(truncated.c_str());
  int passes = 0;
  while (UpdateMovie() == 0 && passes < 500) ++passes;
  EXPECT_LT(passes, 500);
}

TEST(MovieFrameTime, WholeMillisecondsWithinTheCountsRange) {
  struct Case {
    double seconds;
    std::uint32_t ms;
  } cases[] = {
      {0.0, 0u},
      {-3.5, 0u},
      {std::nan(""), 0u},
      {-HUGE_VAL, 0u},
      {0.0404, 40u},
      {95443.7005, 95443700u},
      {4294967.2945, 4294967294u},
      {4294967.2955, UINT32_MAX},
      {1e7, UINT32_MAX},
      {1e300, UINT32_MAX},
      {HUGE_VAL, UINT32_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(MovieFrameTimeMs(c.seconds), c.ms) << c.seconds;
}

// Frames stamped millions of seconds ahead are shown without waiting for
// their time (at most a moment each), and the movie ends as it should.
TEST_F(MovieTest, FramesStampedFarAheadStillPlayToTheEnd) {
  MovieShape shape;
  shape.pictureSeconds = 0.8;
  shape.jumpFrom = 0.4;
  shape.jumpSeconds = 1e7;
  shape.container = "matroska";
  std::string error, file = dir + "/far.mkv";
  ASSERT_TRUE(WriteMovieShaped(file, shape, MovieLook{kLeft, kRight}, 440.0, &error)) << error;
  PlayMovie(file.c_str());
  ASSERT_TRUE(MoviePlayer.Stream().IsOpened());
  int frames = 0;
  while (UpdateMovie() == 0 && frames < 500) ++frames;
  EXPECT_EQ(frames, 21) << "20 frames, and the pass that finds the end";
  EXPECT_FALSE(MoviePlayer.Stream().IsPlaying());
}
