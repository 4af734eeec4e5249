// What comes out of the speakers, through OpenAL Soft's wave-file output:
// a placed effect is audible and louder on its side; music streams without
// gaps for longer than its ring; releasing ends the streaming thread.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "platform/files/fs.h"
#include "soundfixture.h"
#include "tests/patience.h"

using soundtest::Line;
using soundtest::Tone;
using soundtest::WaitFor;

namespace {

// The output file of this process; OpenAL reads its configuration once, at
// its first use, so both are set before any test runs.
std::string g_output;

struct WaveOutput {
  WaveOutput() {
    std::string base = "/tmp/quarn_soundout_" + std::to_string(::getpid());
    std::string conf = base + ".conf";
    g_output = base + ".wav";
    std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\nhrtf = false\n"
                           "[wave]\nfile = "
                        << g_output << "\n";
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
  }
  ~WaveOutput() {
    std::remove(g_output.c_str());
    std::remove((g_output.substr(0, g_output.size() - 4) + ".conf").c_str());
  }
} g_waveOutput;

struct Mixed {
  std::vector<std::int16_t> left, right;
};

// The 16-bit stereo samples the output file holds.
bool ReadOutput(Mixed* out) {
  std::string bytes;
  if (!plat::ReadWholeFile(g_output, bytes) || bytes.size() < 44) return false;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    std::uint32_t size;
    std::memcpy(&size, bytes.data() + pos + 4, 4);
    if (bytes.compare(pos, 4, "data") == 0) {
      std::size_t n = std::min<std::size_t>(size, bytes.size() - pos - 8) / 4;
      for (std::size_t i = 0; i < n; ++i) {
        std::int16_t lr[2];
        std::memcpy(lr, bytes.data() + pos + 8 + i * 4, 4);
        out->left.push_back(lr[0]);
        out->right.push_back(lr[1]);
      }
      return true;
    }
    pos += 8 + size;
  }
  return false;
}

double Energy(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  double e = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) e += static_cast<double>(s[i]) * s[i];
  return e;
}

int ThreadCount() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') ++n;
    ::closedir(d);
  }
  return n;
}

}  // namespace

class SoundOutputTest : public soundtest::SoundFixture {};

TEST_F(SoundOutputTest, PlacedEffectIsAudibleAndLouderOnItsSide) {
  AddFile("data/sound/beep.wav", Tone(0.5, 440, 22050));
  Start(Header() + Line(1, "data/sound/beep.wav", 1));
  pSoundManager->PlaySoundA(PlayId(1), 3, 0);  // right of the listener
  ASSERT_TRUE(WaitFor([&] { return !pSoundManager->IsPlaying(PlayId(1)); }, 10));
  ReleaseSound();  // closes the device, which finishes the file
  Mixed m;
  ASSERT_TRUE(ReadOutput(&m));
  ASSERT_GT(m.left.size(), 22050u / 2);
  double l = Energy(m.left, 0, m.left.size()), r = Energy(m.right, 0, m.right.size());
  EXPECT_GT(r, 0.0) << "silent output";
  EXPECT_GT(r, l * 2) << "left " << l << " right " << r;
}

// The sound manager's top view lies on the listener's horizontal plane: a
// sound a little left of straight ahead is heard in both ears, louder on the
// left; one straight ahead equally in both; one to the right mostly on the
// right. (The output's speakers stand 30 degrees either side: a sound
// further to one side is all but silent in the other ear.)
TEST_F(SoundOutputTest, PlacedEffectsAreHeardWhereTheyLieOnTheTopView) {
  AddFile("data/sound/beep.wav", Tone(0.4, 440, 22050));
  Start(Header() + Line(1, "data/sound/beep.wav", 1));
  struct Case {
    const char* where;
    long x, y;            // right and ahead of the listener
    double minL, maxL;    // the left channel's energy over the right's
  } cases[] = {
      {"front-left", -1, 3, 1.2, 20.0},  // some 18 degrees off the centre line
      {"front", 0, 3, 0.8, 1.25},
      {"right", 3, 0, 0.0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    if (!pSoundManager) InitSound();  // a new device: a new output file
    ASSERT_NE(pSoundManager, nullptr);
    pSoundManager->PlaySoundA(PlayId(1), c.x, c.y);
    ASSERT_TRUE(WaitFor([&] { return !pSoundManager->IsPlaying(PlayId(1)); }, 10));
    ReleaseSound();
    Mixed m;
    ASSERT_TRUE(ReadOutput(&m));
    double l = Energy(m.left, 0, m.left.size()), r = Energy(m.right, 0, m.right.size());
    ASSERT_GT(l + r, 0.0) << "silent output";
    EXPECT_GT(r, 0.0) << "nothing in the right ear";
    const double ratio = r > 0 ? l / r : 1e9;
    EXPECT_GE(ratio, c.minL) << "left " << l << " right " << r;
    EXPECT_LE(ratio, c.maxL) << "left " << l << " right " << r;
  }
}

// The speakers stand in front of the listener, so a sound ahead on the top
// view is heard louder than the same sound as far behind, straight ahead
// and a little to the left alike; taken as height, ahead and behind would
// be over and under the listener and sound the same.
TEST_F(SoundOutputTest, ASoundAheadIsLouderThanTheSameSoundBehind) {
  AddFile("data/sound/beep.wav", Tone(0.4, 440, 22050));
  Start(Header() + Line(1, "data/sound/beep.wav", 1));
  auto heard = [&](long x, long y, double* left, double* right) {
    if (!pSoundManager) InitSound();  // a new device: a new output file
    ASSERT_NE(pSoundManager, nullptr);
    pSoundManager->PlaySoundA(PlayId(1), x, y);
    ASSERT_TRUE(WaitFor([&] { return !pSoundManager->IsPlaying(PlayId(1)); }, 10));
    ReleaseSound();
    Mixed m;
    ASSERT_TRUE(ReadOutput(&m));
    *left = Energy(m.left, 0, m.left.size());
    *right = Energy(m.right, 0, m.right.size());
    ASSERT_GT(*left + *right, 0.0) << "silent output";
  };
  for (long x : {0L, -1L}) {
    SCOPED_TRACE(x == 0 ? "straight ahead and behind" : "a little left, ahead and behind");
    double aheadL = 0, aheadR = 0, behindL = 0, behindR = 0;
    heard(x, 3, &aheadL, &aheadR);
    heard(x, -3, &behindL, &behindR);
    EXPECT_GT(aheadL + aheadR, 1.5 * (behindL + behindR))
        << "ahead " << aheadL << "/" << aheadR << ", behind " << behindL << "/" << behindR;
    // Both stay on their side: balanced straight on, louder left when left.
    if (x == 0) {
      EXPECT_NEAR(aheadL / aheadR, 1.0, 0.2);
      EXPECT_NEAR(behindL / behindR, 1.0, 0.2);
    } else {
      EXPECT_GT(aheadL, 1.2 * aheadR);
      EXPECT_GT(behindL, 1.2 * behindR);
    }
  }
}

TEST_F(SoundOutputTest, MusicStreamsWithoutGapsAcrossRefillsAndStops) {
  // 4.5 s of a non-looping tone: longer than the 3-second ring.
  AddFile("data/sound/bgm/tune.wav", Tone(4.5, 330, 22050, 2));
  int before = ThreadCount();
  Start(Header() + Line(10010, "data/sound/bgm/tune.wav", 0));
  PlayMainBGM();
  ASSERT_EQ(pSoundManager->IsPlaying(PlayId(10010)), 1);
  ASSERT_TRUE(WaitFor([&] { return !pSoundManager->IsPlaying(PlayId(10010)); }, 20)) << "the stream never ended";
  ReleaseSound();
  EXPECT_TRUE(WaitFor([&] { return ThreadCount() <= before; }, 30)) << "threads left running";
  Mixed m;
  ASSERT_TRUE(ReadOutput(&m));
  // Find where the sound starts, then look at 10 ms windows over its length.
  std::size_t start = 0;
  while (start < m.left.size() && std::abs(m.left[start]) < 200) ++start;
  ASSERT_LT(start, m.left.size()) << "silent output";
  const std::size_t window = 441;
  std::size_t quiet = 0, windows = static_cast<std::size_t>(4.4 * 44100) / window;
  for (std::size_t w = 0; w < windows; ++w)
    if (Energy(m.left, start + w * window, start + (w + 1) * window) < window * 1000.0 * 1000.0) ++quiet;
  EXPECT_EQ(quiet, 0u) << "gaps in the stream";
  // After its end the stream is silent (padded with silence, then stopped).
  std::size_t end = start + static_cast<std::size_t>(4.6 * 44100);
  EXPECT_LT(Energy(m.left, end, m.left.size()), 1e6);
}

TEST_F(SoundOutputTest, ReleaseWhileMusicPlaysEndsTheThread) {
  AddFile("data/sound/bgm/loop.wav", Tone(1.0, 220, 22050, 2));
  int before = ThreadCount();
  Start(Header() + Line(10011, "data/sound/bgm/loop.wav", 0, 0, 0, 1));
  PlayMainBGM();
  // Release while the streaming thread is at work: once its refills have
  // read the looping file through again.
  const DWORD oneFile = 22050 * 2 * 2;
  ASSERT_TRUE(WaitFor([&] { return StreamBytesRefilled(10011) > oneFile; }, 20)) << "the stream was never refilled";
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(10011)), 1) << "a looping stream goes on";
  auto released = std::async(std::launch::async, [] { ReleaseSound(); });
  ASSERT_EQ(released.wait_for(std::chrono::duration<double>(quarntest::Patience(30))), std::future_status::ready)
      << "release hung";
  released.get();
  EXPECT_TRUE(WaitFor([&] { return ThreadCount() <= before; }, 30)) << "threads left running";
}

TEST_F(SoundOutputTest, ShortEightBitStreamIsPaddedWithSilenceAndStops) {
  // One second of 8-bit sound in the 3-second ring.
  std::string wav = Tone(1.0, 330, 22050, 1);
  // Turn the 16-bit file into an 8-bit one (unsigned samples around 0x80).
  std::string eight = wav.substr(0, 44);
  std::size_t samples = (wav.size() - 44) / 2;
  for (std::size_t i = 0; i < samples; ++i) {
    std::int16_t v;
    std::memcpy(&v, wav.data() + 44 + 2 * i, 2);
    eight.push_back(static_cast<char>(0x80 + v / 256));
  }
  auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(eight.data() + at, &v, 4); };
  auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(eight.data() + at, &v, 2); };
  put32(4, static_cast<std::uint32_t>(36 + samples));
  put32(28, 22050);  // bytes per second
  put16(32, 1);      // block align
  put16(34, 8);      // bits
  put32(40, static_cast<std::uint32_t>(samples));
  AddFile("data/sound/bgm/short8.wav", eight);
  Start(Header() + Line(10010, "data/sound/bgm/short8.wav", 0));
  PlayMainBGM();
  ASSERT_EQ(pSoundManager->IsPlaying(PlayId(10010)), 1);
  ASSERT_TRUE(WaitFor([&] { return !pSoundManager->IsPlaying(PlayId(10010)); }, 20));
  ReleaseSound();
  Mixed m;
  ASSERT_TRUE(ReadOutput(&m));
  std::size_t first = 0, last = 0;
  for (std::size_t i = 0; i < m.left.size(); ++i)
    if (std::abs(m.left[i]) > 300) {
      if (!first) first = i;
      last = i;
    }
  ASSERT_GT(last, first) << "silent output";
  double heard = static_cast<double>(last - first) / 44100;
  EXPECT_GT(heard, 0.9);
  EXPECT_LT(heard, 1.1) << "the padding after the sound is silence";
}
