// The generated data set: the archive the build lays out opens, every file
// it holds reads back whole, and every file that a generated file names
// (font pages, animation frames) resolves inside it.
#include "tools/datagen/datagen.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Engine/anim2d/animfile.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/sound/soundlist.h"
#include "Engine/sound/wavedata.h"
#include "Engine/text/fontfile.h"
#include "platform/movie/movie.h"
#include "tools/datagen/pack.h"

namespace {

// Every file of the archive by its path below the root.
DVA_TRAVERSE Collect(CDVA_EntityNode* node, unsigned long user) {
  // Traverse passes its user value along as an unsigned long, so the set's address survives only
  // where that type is as wide as a pointer.
  auto* paths = reinterpret_cast<std::set<std::string>*>(user);
  char path[512];
  if (!node->m_pEntity->IsDirectory() && node->GetPath(path, sizeof path)) paths->insert(path);
  return DVA_TRAVERSE_CONTINUE;
}

// Failures come back as marker strings, which callers compare against. Both markers are shorter
// than 18 bytes, so TgaSize turns them into (0, 0).
std::string ReadAll(CDVA_Manager& dva, const std::string& path) {
  CDVA_Stream* s = dva.OpenFileStream(path.c_str());
  if (!s) return "<missing>";
  std::string bytes(s->GetSize(), '\0');
  // An empty file is not read at all: n is 0, equals the size, and the result is an empty string
  // rather than a marker.
  int n = bytes.empty() ? 0 : s->ReadSome(bytes.data(), s->GetSize());
  // The stream belongs to this function and is freed before the length check, so both returns
  // below are covered.
  delete s;
  if (n != static_cast<int>(bytes.size())) return "<short>";
  return bytes;
}

// Width and height of an uncompressed 24- or 32-bit TGA whose pixels fill the
// rest of the file; (0, 0) otherwise.
std::pair<int, int> TgaSize(const std::string& b) {
  int bits = b.size() >= 18 ? static_cast<unsigned char>(b[16]) : 0;
  if (b.size() < 18 || b[2] != 2 || (bits != 32 && bits != 24)) return {0, 0};
  // Sizes are stored low byte first: 0x40 0x01 gives 64 + 256 = 320. Without the casts, a byte
  // from 0x80 up would be negative where char is signed and spoil the upper bits.
  int w = static_cast<unsigned char>(b[12]) | (static_cast<unsigned char>(b[13]) << 8);
  int h = static_cast<unsigned char>(b[14]) | (static_cast<unsigned char>(b[15]) << 8);
  // A 4 by 4 picture of 32 bits needs exactly 18 + 4 * 4 * 4 = 82 bytes; a shorter or longer file
  // is refused. The cast has the product computed as size_t instead of int.
  if (b.size() != 18 + static_cast<std::size_t>(w) * h * (bits / 8)) return {0, 0};
  return {w, h};
}

class GeneratedArchive : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so each has its own open archive and file list; a failed
  // ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(dva.Open(QUARN_GAME_DIR "/quarndata.dva", true));
    ASSERT_TRUE(dva.Traverse(Collect, reinterpret_cast<unsigned long>(&files), nullptr));
  }
  CDVA_Manager dva;
  std::set<std::string> files;
};

TEST_F(GeneratedArchive, EveryFileReadsBackAndTexturesAreWellFormed) {
  EXPECT_GT(files.size(), 20u);
  for (const std::string& f : files) {
    std::string bytes = ReadAll(dva, f);
    EXPECT_NE(bytes, "<missing>") << f;
    EXPECT_NE(bytes, "<short>") << f;
    // The length test comes first because size() - 4 would wrap around on a shorter name.
    if (f.size() > 4 && f.substr(f.size() - 4) == ".tga") {
      auto [w, h] = TgaSize(bytes);
      EXPECT_GE(w, 4) << f;
      EXPECT_GE(h, 4) << f;
    }
  }
  EXPECT_TRUE(files.count("data/texture/interface/cursor/c_01.tga"));
  for (const char* other : {"/quarnsound.dva", "/quarnmusic.dva"}) {
    CDVA_Manager empty;
    EXPECT_TRUE(empty.Open((std::string(QUARN_GAME_DIR) + other).c_str(), true)) << other;
  }
}

TEST_F(GeneratedArchive, FontsNameTheirPagesAndCoverTheirCharacters) {
  struct Case {
    const char* file;
    std::string chars;
  } cases[] = {{"data/gfont_normal.dat", ""},
               {"data/gfont_blur.dat", ""},
               {"data/gfont_digit.dat", "0123456789A"}};  // 'A' gives the text height
  // Printable ASCII, 32 to 126, makes 95 characters for each of the first two fonts; the digit
  // font keeps its own short list.
  for (int c = 32; c < 127; ++c)
    cases[0].chars.push_back(static_cast<char>(c)), cases[1].chars.push_back(static_cast<char>(c));
  for (const Case& c : cases) {
    std::string bytes = ReadAll(dva, c.file);
    FONTFILE font;
    std::string err;
    ASSERT_TRUE(ParseFontFile(bytes.data(), bytes.size(), kDataTextShift, &font, &err)) << c.file << ": " << err;
    std::set<char> have;
    for (const FONTFILE_GROUP& g : font.groups) {
      std::string page = "data/texture/interface/" + g.texture;
      ASSERT_TRUE(files.count(page)) << page;
      auto [w, h] = TgaSize(ReadAll(dva, page));
      for (const FONTFILE_GLYPH& gl : g.glyphs) {
        have.insert(static_cast<char>(gl.code));
        EXPECT_LE(gl.x + gl.width, w) << c.file << " glyph " << gl.code;
        EXPECT_LE(gl.y + gl.height, h) << c.file << " glyph " << gl.code;
        // Glyph sizes are also stored as fractions of the reference screen; multiplied back, they
        // must give the pixel size within a small rounding error.
        EXPECT_NEAR(gl.screenWidth * kRefScreenX, gl.width, 0.01) << c.file;
        EXPECT_NEAR(gl.screenHeight * kRefScreenY, gl.height, 0.01) << c.file;
      }
    }
    for (char ch : c.chars) EXPECT_TRUE(have.count(ch)) << c.file << " lacks '" << ch << "'";
  }
}

TEST_F(GeneratedArchive, AnimationsCoverEveryNumberInUseAndNameTheirFrames) {
  std::string bytes = ReadAll(dva, "data/tolv.2DT");
  std::vector<ANIMFILE_ANIM> anims;
  std::string err;
  ASSERT_TRUE(ParseAnimFile(bytes.data(), bytes.size(), &anims, &err)) << err;
  // The largest animation number the game uses is 1094.
  ASSERT_GT(anims.size(), 1094u);
  // The index is the animation number, hence the strict check above: number 1094 needs at least
  // 1095 entries.
  for (std::size_t n = 0; n < anims.size(); ++n) {
    ASSERT_FALSE(anims[n].frames.empty()) << n;
    // A single frame may last 0; only the sum over the animation has to be positive.
    int length = 0;
    for (const ANIMFILE_FRAME& f : anims[n].frames) {
      EXPECT_TRUE(files.count("data/texture/effect/" + f.texture)) << n << ": " << f.texture;
      length += f.duration;
    }
    EXPECT_GT(length, 0) << n;
  }
}

// Every sound the list names is in the archive it is read from and has a
// playable header; streams are music under a "bgm/" folder; both music lists
// have tracks.
TEST_F(GeneratedArchive, EverySoundOfTheListIsInItsArchiveAndPlayable) {
  CDVA_Manager sound, music;
  ASSERT_TRUE(sound.Open(QUARN_GAME_DIR "/quarnsound.dva", true));
  ASSERT_TRUE(music.Open(QUARN_GAME_DIR "/quarnmusic.dva", true));
  CWaveData::SetArchives(&sound, &music);
  std::string list = ReadAll(dva, "data/sound.txt");
  std::vector<std::string> problems;
  std::vector<SoundListEntry> entries = ParseSoundList(list.data(), list.size(), &problems);
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_GT(entries.size(), 100u);
  std::set<int> ids;
  for (const SoundListEntry& e : entries) {
    EXPECT_TRUE(ids.insert(e.soundId).second) << "sound id twice: " << e.soundId;
    CDVA_Manager* archive = CWaveData::ArchiveOf(e.file.c_str());
    EXPECT_EQ(archive, e.isStatic ? &sound : &music) << e.file;
    CWaveData w;
    EXPECT_TRUE(w.Open(e.file.c_str())) << e.file;
    EXPECT_GT(w.GetDuration(), 50u) << e.file;
  }
  for (int id : {10010, 10011, 10020, 10021, 40010, 40020, 40030, 40040, 60010, 30030, 70040, 90001})
    EXPECT_TRUE(ids.count(id)) << id;
  // CWaveData was given pointers to two local managers, so they are withdrawn before those go out
  // of scope. An ASSERT placed after the first SetArchives call could return early and skip this
  // line.
  CWaveData::SetArchives(nullptr, nullptr);
}

// The three opening movies decode, with pictures and sound.
TEST(GeneratedMovies, DecodeWithPicturesAndSound) {
  for (const char* name : {"wemba.mpg", "duvo.mpeg", "intro.mpg"}) {
    std::string error;
    auto d = plat::MovieDecoder::Open(std::string(QUARN_GAME_DIR) + "/movie/" + name, &error);
    ASSERT_NE(d, nullptr) << name << ": " << error;
    EXPECT_EQ(d->Width(), 320);
    EXPECT_EQ(d->Height(), 240);
    EXPECT_TRUE(d->HasAudio()) << name;
    std::vector<std::uint32_t> pixels;
    double at = 0, last = 0;
    int frames = 0;
    while (d->NextFrame(pixels, &at)) {
      ++frames;
      last = at;
    }
    EXPECT_GE(frames, 40) << name;
    EXPECT_GE(last, 1.9) << name;
    // Two values per sample frame make 8820 for 4410 frames. The read comes after the last
    // picture, so sound must still be available once the pictures have run out.
    std::vector<std::int16_t> pcm(2 * 4410);
    EXPECT_EQ(d->ReadAudio(pcm.data(), 4410), 4410u) << name;
  }
}

// The generator is deterministic: the same files, byte for byte, each run.
TEST(DataGenerator, SameOutputEachRun) {
  std::vector<GeneratedFile> a, b;
  std::string err;
  ASSERT_TRUE(GenerateFonts(a, kDataTextShift, &err)) << err;
  ASSERT_TRUE(GenerateFonts(b, kDataTextShift, &err)) << err;
  GenerateAnimations(a);
  GenerateAnimations(b);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].path, b[i].path);
    // Compared inside EXPECT_TRUE so that a mismatch prints the path and not the whole contents.
    EXPECT_TRUE(a[i].bytes == b[i].bytes) << a[i].path;
  }
}

}  // namespace

#include "tools/datagen/arena.h"

// Every arena's ground file is in the archive, with the textures its
// surfaces name.
TEST_F(GeneratedArchive, ArenasAndTheirTexturesAreThere) {
  // The expected names come from BuildArenas, not from the archive, so an arena added there fails
  // until the archive holds its file and textures.
  for (const Arena& a : BuildArenas()) {
    EXPECT_TRUE(files.count("data/geom/ground/" + a.file)) << a.file;
    for (const ArenaMaterial& m : a.materials) EXPECT_TRUE(files.count("data/texture/ground/" + m.texture)) << m.texture;
  }
}
