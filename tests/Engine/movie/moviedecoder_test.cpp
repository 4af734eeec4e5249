// The movie decoder on generated movies whose sound and picture do what
// damaged or unusual files do: sound that changes from stereo to mono in the
// middle, a picture that ends long before its sound, frames stamped far
// ahead of the rest.
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/movie/movie.h"
#include "platform/movie/moviecodec.h"
#include "platform/system/dynlib.h"
#include "tools/datagen/movies.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARN_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUARN_TEST_ASAN 1
#endif
#ifdef QUARN_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

constexpr MovieLook kLook{0xC02020, 0x2020C0};
constexpr std::size_t kRate = plat::MovieDecoder::kAudioRate;

// Bytes the process has allocated and not freed.
std::size_t HeapInUse() {
#ifdef QUARN_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

class MovieDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quarn_moviedecoder_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::unique_ptr<plat::MovieDecoder> Make(const std::string& name, const MovieShape& shape) {
    std::string error, path = dir + "/" + name;
    EXPECT_TRUE(WriteMovieShaped(path, shape, kLook, 440.0, &error)) << error;
    auto d = plat::MovieDecoder::Open(path, &error);
    EXPECT_TRUE(d) << error;
    return d;
  }
  std::string dir;
};

}  // namespace

// Each frame's worth of sound is read as a player reads it; the sound after
// the change to mono goes on, in both channels alike.
TEST_F(MovieDecoderTest, SoundThatTurnsMonoMidwayPlaysOn) {
  MovieShape shape;
  shape.width = 64;
  shape.height = 48;
  shape.pictureSeconds = 2.0;
  shape.monoFrom = 1.0;
  auto d = Make("mono.mpg", shape);
  ASSERT_TRUE(d);
  ASSERT_TRUE(d->HasAudio());
  std::vector<std::uint32_t> pixels;
  std::vector<std::int16_t> sound;
  std::vector<std::int16_t> piece(kRate / 25 * 2);
  double at = 0;
  int frames = 0;
  std::size_t real = 0;
  for (int pass = 0; pass < 400; ++pass) {
    const bool frame = d->NextFrame(pixels, &at);
    frames += frame;
    const std::size_t got = d->ReadAudio(piece.data(), piece.size() / 2);
    real += got;
    sound.insert(sound.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got * 2));
    if (!frame && got == 0) break;
  }
  EXPECT_EQ(frames, 50);
  EXPECT_GT(real, kRate * 19 / 10) << "the sound stops where it turns mono";
  // Well after the change: the tone in both channels, the same in each.
  double energy = 0;
  int unequal = 0;
  for (std::size_t i = kRate * 3 / 2; i < kRate * 18 / 10 && i * 2 + 1 < sound.size(); ++i) {
    energy += std::abs(sound[i * 2 + 1]);
    unequal += std::abs(sound[i * 2] - sound[i * 2 + 1]) > 2;
  }
  EXPECT_GT(energy, 1000.0 * (kRate * 3 / 10)) << "silence after the change";
  EXPECT_EQ(unequal, 0);
}

// A picture of a fifth of a second over a minute and a half of sound: the
// picture's end is found by reading the rest of the file, and the sound met
// on the way is kept only up to a bound, not decoded whole into memory
// (15 MB of samples).
TEST_F(MovieDecoderTest, PictureEndingLongBeforeItsSoundKeepsLittleOfIt) {
  MovieShape shape;
  shape.width = 64;
  shape.height = 48;
  shape.pictureSeconds = 0.2;
  shape.soundSeconds = 90.0;
  shape.container = "matroska";
  auto d = Make("short_picture.mkv", shape);
  ASSERT_TRUE(d);
  std::vector<std::uint32_t> pixels;
  double at = 0;
  int frames = 0;
  const std::size_t before = HeapInUse();
  std::size_t peak = before;
  while (frames < 100 && d->NextFrame(pixels, &at)) {
    ++frames;
    peak = std::max(peak, HeapInUse());
  }
  peak = std::max(peak, HeapInUse());
  EXPECT_EQ(frames, 5);
  EXPECT_LT(peak - before, std::size_t{6} << 20) << "held after the picture ended: " << (peak - before) << " bytes";
  // The start of the sound is there for the player.
  std::vector<std::int16_t> piece(kRate * 2);
  EXPECT_EQ(d->ReadAudio(piece.data(), kRate), kRate);
}

// Frames stamped millions of seconds after the ones before them come out
// with those times; the frames go on to the end.
TEST_F(MovieDecoderTest, FramesStampedFarAheadComeOutInOrder) {
  MovieShape shape;
  shape.width = 64;
  shape.height = 48;
  shape.pictureSeconds = 0.8;
  shape.jumpFrom = 0.4;
  shape.jumpSeconds = 1e7;
  shape.container = "matroska";
  auto d = Make("far.mkv", shape);
  ASSERT_TRUE(d);
  std::vector<std::uint32_t> pixels;
  std::vector<double> times;
  double at = 0;
  while (times.size() < 100 && d->NextFrame(pixels, &at)) times.push_back(at);
  ASSERT_EQ(times.size(), 20u);
  EXPECT_LT(times[9], 1.0);
  EXPECT_GT(times[10], 1e7 - 1);
}

// The codec module writes each frame into exactly width x height pixels,
// whatever the width: the scaler's vector code works in blocks of pixels and
// must not run past a row that is no multiple of its block, nor past the
// last row. The pixels sit in front of a guard that must stay as it was.
TEST_F(MovieDecoderTest, EveryFrameSizeStaysInsideItsPixels) {
  plat::CDynLib module;
  ASSERT_TRUE(module.Load(plat::kMovieCodecModule)) << module.LastError();
  auto entry = module.Function<const plat::MovieCodecTable* (*)()>(plat::kMovieCodecEntry);
  ASSERT_NE(entry, nullptr);
  const plat::MovieCodecTable* codec = entry();
  constexpr std::uint32_t kGuard = 0x5A5A5A5Au;
  constexpr std::size_t kGuardPixels = 4096;
  const struct {
    int width, height;
  } sizes[] = {{2, 2}, {8, 8}, {10, 6}, {18, 16}, {24, 16}, {40, 30}, {50, 36}, {66, 8}, {100, 20}, {64, 48}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    MovieShape shape;
    shape.width = size.width;
    shape.height = size.height;
    shape.pictureSeconds = 0.2;
    shape.soundSeconds = 0;
    const std::string path = dir + "/size.mpg";
    std::string error;
    ASSERT_TRUE(WriteMovieShaped(path, shape, kLook, 440.0, &error)) << error;
    char reason[256] = {};
    int width = 0, height = 0, hasAudio = 0;
    void* movie = codec->open(path.c_str(), reason, sizeof reason, &width, &height, &hasAudio);
    ASSERT_NE(movie, nullptr) << reason;
    ASSERT_EQ(width, size.width);
    ASSERT_EQ(height, size.height);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint32_t> pixels(count + kGuardPixels, kGuard);
    int frames = 0;
    double at = 0;
    while (frames < 50 && codec->nextFrame(movie, pixels.data(), &at)) {
      ++frames;
      std::size_t spoiled = 0;
      for (std::size_t i = count; i < pixels.size(); ++i) spoiled += pixels[i] != kGuard;
      EXPECT_EQ(spoiled, 0u) << "frame " << frames << " wrote past its pixels";
      std::size_t opaque = 0;
      for (std::size_t i = 0; i < count; ++i) opaque += pixels[i] >> 24 == 0xFF;
      EXPECT_EQ(opaque, count) << "frame " << frames;
      if (spoiled) break;
    }
    codec->close(movie);
    EXPECT_EQ(frames, 5);
  }
}
