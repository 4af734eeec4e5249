// A sound set-up in a test's own folder: a data archive with "data/sound.txt",
// a sound archive and a music archive, made in the game's format, put where
// the program's archive globals point, and started with InitSound through
// the program's sound host.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Engine/archive/dvamanager.h"
#include "Engine/file/fileservice.h"
#include "Engine/sound/sound.h"
#include "Engine/sound/soundmanager.h"
#include "game/startup/archives.h"
#include "tests/patience.h"
#include "game/startup/soundhost.h"
#include "tools/datagen/sounds.h"

namespace soundtest {

// A mono 16-bit tone (or silence at 0 Hz) as a wave file.
inline std::string Tone(double seconds, double hz = 440.0, int rate = 8000, int channels = 1) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate) * channels);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i / channels) / rate;
    s[i] = static_cast<std::int16_t>(std::sin(2 * 3.14159265358979 * hz * t) * 12000);
  }
  return MakeWaveFile(rate, channels, s);
}

// Waits until `done` holds, looking again every few milliseconds; false
// after a generous time-out (the output plays in real time).
template <typename F>
bool WaitFor(F done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(seconds));
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// One line of the sound list.
inline std::string Line(int id, const std::string& file, int isStatic, int dup = 0, double gap = 0, int loop = 0,
                        int stop = 0) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "e%d\t%d\t%s\t%d\t%d\t%.3f\t0\t%d\t0\t0\t0\t0\t%d\r\n", id, id, file.c_str(), isStatic,
                dup, gap, loop, stop);
  return buf;
}

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quarn_sound_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    ReleaseSound();
    SetSoundHost(nullptr);
    CWaveData::SetArchives(nullptr, nullptr);
    CloseArchives();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Files to put into the archives before Start: path -> bytes. Paths under
  // a "bgm/" folder go to the music archive, the rest to the sound archive.
  void AddFile(const std::string& path, const std::string& bytes) { files.push_back({path, bytes}); }
  void Start(const std::string& list) {
    QuarnDataDVA = new CDVA_Manager;
    QuarnSoundDVA = new CDVA_Manager;
    QuarnMusicDVA = new CDVA_Manager;
    ASSERT_TRUE(QuarnDataDVA->Open((dir + "/quarndata.dva").c_str(), false));
    ASSERT_TRUE(QuarnSoundDVA->Open((dir + "/quarnsound.dva").c_str(), false));
    ASSERT_TRUE(QuarnMusicDVA->Open((dir + "/quarnmusic.dva").c_str(), false));
    if (!list.empty()) Put(QuarnDataDVA, "data/sound.txt", list);
    for (auto& [path, bytes] : files)
      Put(path.find("bgm/") != std::string::npos ? QuarnMusicDVA : QuarnSoundDVA, path, bytes);
    std::snprintf(FileService::sFS_GlobalFilePath, sizeof FileService::sFS_GlobalFilePath, "data/");
    FileService::m_GlobalDVA = QuarnDataDVA;
    SetSoundHost(GameSoundHost());
    InitSound();
    ASSERT_NE(pSoundManager, nullptr);
  }
  // Adds a file with the folders above it.
  void Put(CDVA_Manager* archive, const std::string& path, const std::string& bytes) {
    for (std::size_t p = path.find('/'); p != std::string::npos; p = path.find('/', p + 1))
      if (folders.insert({archive, path.substr(0, p + 1)}).second)
        archive->AddFile(path.substr(0, p + 1).c_str(), false, nullptr);
    ASSERT_TRUE(archive->Add(path.c_str(), bytes.data(), static_cast<int>(bytes.size()), true, nullptr)) << path;
  }
  static std::string Header() { return "label\tid\tfile\tstatic\tdup\tgap\teax\tloop\tvol\tpan\tx\ty\tstop\r\n"; }
  static WORD PlayId(int id) { return SoundIdTable ? SoundIdTable[id] : 0; }
  CEAXSound* Device() { return pSoundManager->GetDevice(); }
  // Bytes the streaming thread has refilled into the stream an id plays on.
  DWORD StreamBytesRefilled(int id) {
    WORD slot = pSoundManager->GetStreamSlotOf(PlayId(id));
    return slot ? Device()->GetStreamBytesRefilled(static_cast<WORD>(slot - 1)) : 0;
  }
  // Sources of a static slot (from 1) that play now.
  int Sounding(WORD slot) {
    if (!slot) return 0;
    WORD dev = static_cast<WORD>(slot - 1);
    int n = CEAXSound::IsBufferPlaying(Device()->GetStaticBuffer(dev)) ? 1 : 0;
    for (WORD i = 0; i < Device()->GetStaticDuplicateCount(dev); ++i)
      n += CEAXSound::IsBufferPlaying(Device()->GetStaticDuplicate(dev, i)) ? 1 : 0;
    return n;
  }

  std::string dir;
  std::vector<std::pair<std::string, std::string>> files;
  std::set<std::pair<CDVA_Manager*, std::string>> folders;
};

}  // namespace soundtest
