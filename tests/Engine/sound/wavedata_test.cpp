// The sound-file reader: accepted and refused headers, and reading the
// samples in pieces.
#include "Engine/sound/wavedata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Low byte first, as RIFF stores its numbers; bits above the sixteenth are dropped.
void Put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// The low half goes first, so 0x01020304 becomes the bytes 04 03 02 01.
void Put32(std::string& s, unsigned v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// The defaults agree with each other: 1 channel x 2 bytes gives align 2, and 22050 x 2 gives avg
// 44100. A test starts from them and changes a field to get a header that must be refused.
struct Fmt {
  unsigned tag = 1, channels = 1, rate = 22050, avg = 44100, align = 2, bits = 16;
};

// A RIFF WAVE file: "fmt " of fmtSize bytes, optional extra chunk, "data"
// declaring `declared` bytes and holding `actual` bytes.
std::string Wav(Fmt f, unsigned declared, unsigned actual, unsigned fmtSize = 16, bool extraChunk = false) {
  std::string s = "RIFF";
  // The RIFF size stays 0 and files built here are still accepted, so the reader must not depend
  // on it.
  Put32(s, 0);
  s += "WAVEfmt ";
  Put32(s, fmtSize);
  Put16(s, f.tag);
  Put16(s, f.channels);
  Put32(s, f.rate);
  Put32(s, f.avg);
  Put16(s, f.align);
  Put16(s, f.bits);
  // fmtSize must be at least 16: the subtraction is unsigned and would wrap to a huge count below
  // that.
  s.append(fmtSize - 16, '\0');
  if (extraChunk) {
    s += "LIST";
    // The declared size, 5, leaves out the pad byte. The reader has to step over 6 bytes to land
    // on "data".
    Put32(s, 5);
    s += "abcde";
    s.push_back('\0');  // pad byte
  }
  s += "data";
  Put32(s, declared);
  // Bytes 0, 7, 14 and so on, so that a piece read from the wrong offset shows up in the
  // comparison.
  for (unsigned i = 0; i < actual; ++i) s.push_back(static_cast<char>(i * 7));
  return s;
}

// The kind comes from the name alone, so the same bytes can be tried under different extensions.
bool Header(const std::string& bytes, const char* name, WaveHeader* h) {
  CMemoryWaveSource src(bytes.data(), bytes.size());
  return ParseWaveHeader(WaveKindOfName(name), src, h);
}

}  // namespace

TEST(WaveData, HeadersAcceptedAndRefused) {
  Fmt pcm;
  Fmt stereo8{1, 2, 11025, 22050, 2, 8};
  Fmt wrongTag = pcm;
  wrongTag.tag = 3;
  Fmt badAlign = pcm;
  badAlign.align = 4;
  Fmt badRate = pcm;
  badRate.avg = 1000;
  // Align 3 x 2 = 6 and avg 22050 x 6 = 132300 are consistent, which leaves only the channel count
  // as a reason to refuse.
  Fmt threeChannels{1, 3, 22050, 132300, 6, 16};
  Fmt zeroRate{1, 1, 0, 0, 2, 16};
  std::string noData = Wav(pcm, 100, 100);
  // Only the chunk's name changes, so its size still leads the reader correctly to the end of the
  // file.
  noData.replace(noData.find("data"), 4, "junk");
  struct Case {
    const char* what;
    std::string bytes;
    const char* name;
    bool ok;
    // The expected dataSize, compared only for accepted headers. With 1000 bytes declared and 101
    // present, the size is cut to 101 and then to whole 2-byte blocks, giving 100.
    unsigned size;
  } cases[] = {
      {"plain PCM", Wav(pcm, 100, 100), "a.wav", true, 100},
      {"8-bit stereo, upper-case extension", Wav(stereo8, 64, 64), "A.WAV", true, 64},
      {"longer fmt chunk and an odd-sized chunk before data", Wav(pcm, 10, 10, 18, true), "a.wav", true, 10},
      {"data size beyond the file: cut to the file, whole blocks", Wav(pcm, 1000, 101), "a.wav", true, 100},
      {"wrong format tag", Wav(wrongTag, 100, 100), "a.wav", false, 0},
      {"block align not channels x bytes", Wav(badAlign, 100, 100), "a.wav", false, 0},
      {"byte rate not rate x block align", Wav(badRate, 100, 100), "a.wav", false, 0},
      {"three channels", Wav(threeChannels, 60, 60), "a.wav", false, 0},
      {"zero rate", Wav(zeroRate, 100, 100), "a.wav", false, 0},
      {"no data chunk", noData, "a.wav", false, 0},
      {"data chunk without samples", Wav(pcm, 0, 0), "a.wav", false, 0},
      {"truncated inside the format", Wav(pcm, 100, 100).substr(0, 30), "a.wav", false, 0},
      {"not RIFF", "RIFX" + Wav(pcm, 100, 100).substr(4), "a.wav", false, 0},
      {"empty file", "", "a.wav", false, 0},
      {"unknown extension", Wav(pcm, 100, 100), "a.mp3", false, 0},
  };
  for (const Case& c : cases) {
    WaveHeader h;
    EXPECT_EQ(Header(c.bytes, c.name, &h), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(h.dataSize, c.size) << c.what;
    }
  }
}

TEST(WaveData, YavFormatBlockThenDataSize) {
  std::string s;
  // The size of the format block that follows: 16 bytes of fields plus the 2-byte zero at its end.
  // The data size and the samples come right after, without chunk names.
  Put32(s, 18);
  Put16(s, 1);
  Put16(s, 2);
  Put32(s, 44100);
  Put32(s, 176400);
  Put16(s, 4);
  Put16(s, 16);
  Put16(s, 0);
  Put32(s, 8);
  s += "12345678";
  WaveHeader h;
  ASSERT_TRUE(Header(s, "music.yav", &h));
  EXPECT_EQ(h.format.nChannels, 2);
  EXPECT_EQ(h.dataSize, 8u);
  std::string tooBig = s;
  // The low two bytes turn the block size from 18 into 65535, far beyond the 34 bytes of input.
  tooBig[0] = static_cast<char>(0xFF);
  tooBig[1] = static_cast<char>(0xFF);
  EXPECT_FALSE(Header(tooBig, "music.yav", &h));
}

TEST(WaveData, ReadInPiecesRewindAndWhole) {
  std::string file = Wav(Fmt{}, 10, 10);
  CWaveData w;
  ASSERT_TRUE(w.Open(std::make_unique<CMemoryWaveSource>(file.data(), file.size()), "a.wav"));
  EXPECT_EQ(w.GetSize(), 10u);
  // Integer division makes this 0: 10 bytes last less than a millisecond.
  EXPECT_EQ(w.GetDuration(), 10u * 1000 / 44100);
  char buf[16] = {};
  unsigned got = 0;
  ASSERT_TRUE(w.Read(6, buf, &got));
  EXPECT_EQ(got, 6u);
  EXPECT_EQ(w.GetBytesLeft(), 4u);
  ASSERT_TRUE(w.Read(6, buf + 6, &got));
  EXPECT_EQ(got, 4u);  // at most what is left
  EXPECT_EQ(w.GetBytesLeft(), 0u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(buf[i], static_cast<char>(i * 7)) << i;
  // Reading at the end succeeds with a count of 0, so the count and not the result marks the end.
  // It must also leave buf alone, which is compared again below.
  ASSERT_TRUE(w.Read(6, buf, &got));
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(w.Rewind());
  EXPECT_EQ(w.GetBytesLeft(), 10u);
  char whole[10] = {};
  ASSERT_TRUE(w.Read(0, whole, &got));  // the whole data, not counted
  EXPECT_EQ(std::memcmp(whole, buf, 10), 0);
  EXPECT_EQ(w.GetBytesLeft(), 10u);
}

TEST(WaveData, MusicFolderChoosesTheMusicArchive) {
  // Made-up addresses, distinct and not null; the test only compares them.
  auto* sound = reinterpret_cast<CDVA_Manager*>(0x1000);
  auto* music = reinterpret_cast<CDVA_Manager*>(0x2000);
  CWaveData::SetArchives(sound, music);
  EXPECT_EQ(CWaveData::ArchiveOf("data/sound/bgm/main01.wav"), music);
  EXPECT_EQ(CWaveData::ArchiveOf("data\\sound\\BGM\\main01.wav"), music);
  EXPECT_EQ(CWaveData::ArchiveOf("bgm/a.wav"), music);
  // Only the folder directly holding the file counts, and its whole name must match: neither "bgm"
  // higher up nor "xbgm" will do.
  EXPECT_EQ(CWaveData::ArchiveOf("data/bgm/sub/a.wav"), sound);
  EXPECT_EQ(CWaveData::ArchiveOf("data/sound/xbgm/a.wav"), sound);
  EXPECT_EQ(CWaveData::ArchiveOf("a.wav"), sound);
  // The archives are static, so the made-up pointers would otherwise stay set for later tests in
  // the same process.
  CWaveData::SetArchives(nullptr, nullptr);
}
