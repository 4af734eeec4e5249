/*
 * Feeds small generated images to CBMPFile and CTGAFile and checks the size, pixel order, colour
 * masks and comment settings they report. Most images are stored through the fixture's Put and
 * opened by name, while a few are read straight from memory. IsValidType is checked before pixels
 * are read, and the damaged images are made by changing or cutting a valid one so that it must
 * turn to 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/bitmap/bitmapfile.h"
#include "imagefiles.h"
#include "tests/Engine/file/filetestutil.h"

namespace {

using imagefiles::Bmp;
using imagefiles::Tga;

class BitmapReaders : public filetest::DataArchive {};

// Every texel differs by position: x 2, y 1 gives 0x80201007, which is alpha 0x80, red 32, green
// 16 and blue 7.
auto Pattern = [](int x, int y) -> std::uint32_t { return 0x80000000u | (x * 16) << 16 | (y * 16) << 8 | 7; };

// Three texels take 9 bytes, padded to 12 in the file, but ReadBitmap packs the rows tightly: 2 *
// 9 = 18 bytes.
TEST_F(BitmapReaders, BmpThreeWideRowsArePaddedInTheFileNotInTheBuffer) {
  Put("a.bmp", Bmp(3, 2, Pattern));
  CBMPFile f(nullptr, "a.bmp");
  ASSERT_EQ(f.IsValidType(), 1u);
  unsigned long w = 0, h = 0;
  f.GetDimension(&w, &h);
  EXPECT_EQ(w, 3u);
  EXPECT_EQ(h, 2u);
  EXPECT_EQ(f.GetPixelByte(), 3u);
  EXPECT_EQ(f.GetAutoMipmapCount(), 5);
  // The four extra 0xEE bytes show whether ReadBitmap writes past the size it reported.
  std::vector<unsigned char> buf(f.GetBitmapSize() + 4, 0xEE);
  EXPECT_EQ(f.ReadBitmap(buf.data()), 18u);
  // Top row first, bytes blue, green, red.
  EXPECT_EQ(buf[0], 7);
  EXPECT_EQ(buf[1], 0);
  EXPECT_EQ(buf[2], 0);
  EXPECT_EQ(buf[9 + 3 * 2 + 2], 32);  // row 1, x 2: red = 2 * 16
  EXPECT_EQ(buf[9 + 1], 16);          // row 1, x 0: green = 1 * 16
  EXPECT_EQ(buf[18], 0xEE);           // nothing beyond
  unsigned long key = 9, r, g, b, a;
  EXPECT_EQ(f.GetColorKey(&key), 0);
  // key started at 9, so this shows it is set to 0 even when there is no colour key.
  EXPECT_EQ(key, 0u);
  char next[256] = "x";
  EXPECT_EQ(f.GetNextMipmapName(next), 0);
  EXPECT_STREQ(next, "");
  f.GetPixelFormat(&r, &g, &b, &a);
  EXPECT_EQ(r, 0xFF000000u);
  EXPECT_EQ(a, 0u);
}

TEST_F(BitmapReaders, TgaFooterCommentGivesKeyMipmapsAndNextLevel) {
  Put("sky0.tga", Tga(4, 4, 24, Pattern, "ColorKey 255 0 255 AutoMipmap 3 NextMipmap sky1.tga"));
  CTGAFile f(nullptr, "sky0.tga");
  ASSERT_EQ(f.IsValidType(), 1u);
  unsigned long key = 0;
  EXPECT_EQ(f.GetColorKey(&key), 1);
  EXPECT_EQ(key, 0xFF00FFu);
  EXPECT_EQ(f.GetAutoMipmapCount(), 3);
  char next[256];
  // The result counts the terminating NUL: eight characters and one more.
  EXPECT_EQ(f.GetNextMipmapName(next), 9);
  EXPECT_STREQ(next, "sky1.tga");
  std::vector<unsigned char> buf(f.GetBitmapSize());
  EXPECT_EQ(f.ReadBitmap(buf.data()), 48u);
  EXPECT_EQ(buf[0], 7);                     // top-left
  EXPECT_EQ(buf[(3 * 4 + 3) * 3 + 1], 48);  // bottom-right green
}

TEST_F(BitmapReaders, TgaAutomaticMipmapsWithAndWithoutTheExtensionArea) {
  Put("plain.tga", Tga(4, 4, 24, Pattern));
  Put("empty.tga", Tga(4, 4, 24, Pattern, ""));
  Put("alpha.tga", Tga(2, 2, 32, Pattern));
  CTGAFile plain(nullptr, "plain.tga"), empty(nullptr, "empty.tga"), alpha(nullptr, "alpha.tga");
  EXPECT_EQ(plain.GetAutoMipmapCount(), 5);
  // An empty comment still brings an extension area, and then the count is 0; without the area it
  // is 5.
  EXPECT_EQ(empty.GetAutoMipmapCount(), 0);
  unsigned long key = 0;
  EXPECT_EQ(plain.GetColorKey(&key), 0);
  ASSERT_EQ(alpha.IsValidType(), 1u);
  EXPECT_EQ(alpha.alpha, 1);
  unsigned long r, g, b, a;
  alpha.GetPixelFormat(&r, &g, &b, &a);
  EXPECT_EQ(r, 0xFF0000u);
  EXPECT_EQ(a, 0xFF000000u);
  std::vector<unsigned char> buf(alpha.GetBitmapSize());
  EXPECT_EQ(alpha.ReadBitmap(buf.data()), 16u);
  EXPECT_EQ(buf[3], 0x80);
}

TEST_F(BitmapReaders, DamagedOrUnsupportedFilesAreNotValid) {
  std::string bmp = Bmp(4, 4, Pattern), tga = Tga(4, 4, 24, Pattern);
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"short.bmp", bmp.substr(0, 20)},
      {"cut.bmp", bmp.substr(0, bmp.size() - 5)},
      {"offset.bmp",
       [&] {
         std::string s = bmp;
         // The pixel data offset at byte 10 becomes 0xFFF0, or 65520, in a file of 102 bytes.
         s[10] = char(0xF0), s[11] = char(0xFF);
         return s;
       }()},
      {"bits16.bmp",
       [&] {
         std::string s = bmp;
         s[28] = 16;
         return s;
       }()},
      {"bits48.bmp",
       [&] {
         std::string s = bmp;
         s[28] = 48;
         return s;
       }()},
      {"zero.bmp",
       [&] {
         std::string s = bmp;
         s[18] = s[19] = s[20] = s[21] = 0;
         return s;
       }()},
      {"huge.bmp",
       [&] {
         std::string s = bmp;
         // Sets the top byte of the width, giving 0x40000004. Three bytes per texel times 4 rows
         // is 0x300000030, which wraps to 48 in 32 bits, exactly the size of the real pixel data,
         // so a check in 32-bit arithmetic would let it through.
         s[21] = 0x40;
         return s;
       }()},
      {"negative.bmp",
       [&] {
         std::string s = bmp;
         // The top byte of the height makes it 0xFF000004, which is -16777212 as a signed number.
         s[25] = char(0xFF);
         return s;
       }()},
      {"short.tga", tga.substr(0, 10)},
      {"cut.tga", tga.substr(0, tga.size() - 1)},
      {"rle.tga", Tga(4, 4, 24, Pattern, nullptr, 10)},
      {"bits16.tga",
       [&] {
         std::string s = tga;
         s[16] = 16;
         return s;
       }()},
      {"wide.tga",
       [&] {
         std::string s = tga;
         // The high byte of the width turns 4 into 0x7F04, so 32516 texels per row are claimed
         // with data for 4.
         s[13] = char(0x7F);
         return s;
       }()},
  };
  for (auto& c : cases) {
    Put(c.name, c.data);
    std::string n = c.name;
    if (n.ends_with(".bmp")) {
      CBMPFile f(nullptr, c.name);
      EXPECT_EQ(f.IsValidType(), 0u) << c.name;
    } else {
      CTGAFile f(nullptr, c.name);
      EXPECT_EQ(f.IsValidType(), 0u) << c.name;
    }
  }
  CBMPFile missing(nullptr, "missing.bmp");
  EXPECT_EQ(missing.IsValidType(), 0u);
  // The same checks on an image in memory.
  CTGAFile fromMemory(reinterpret_cast<const BYTE*>(tga.data()), static_cast<DWORD>(tga.size()));
  // The uncut image must pass, so that the refusal below can only come from the missing last byte.
  EXPECT_EQ(fromMemory.IsValidType(), 1u);
  CTGAFile cutInMemory(reinterpret_cast<const BYTE*>(tga.data()), static_cast<DWORD>(tga.size() - 1));
  EXPECT_EQ(cutInMemory.IsValidType(), 0u);
}

TEST_F(BitmapReaders, AFooterPointingOutsideTheFileIsIgnored) {
  std::string s = Tga(4, 4, 24, Pattern, "AutoMipmap 2");
  // The footer is the last 26 bytes: two 32-bit offsets, the extension area first, then the
  // 18-byte signature with its NUL.
  std::size_t at = s.size() - 26;
  s[at + 3] = 0x7F;  // extension offset far beyond the end
  Put("badfoot.tga", s);
  CTGAFile f(nullptr, "badfoot.tga");
  ASSERT_EQ(f.IsValidType(), 1u);
  // The comment asking for 2 is out of reach, so the count is the 5 of a file without an extension
  // area.
  EXPECT_EQ(f.GetAutoMipmapCount(), 5);
  // A comment without its NUL stops at the end of the file.
  std::string t = Tga(2, 2, 24, Pattern, "");
  std::size_t ext = t.size() - 26 - 495;
  // The comment starts 43 bytes into the area, so keeping 50 leaves room for seven characters and
  // no NUL.
  t.resize(ext + 50);
  std::memset(&t[ext + 43], 'A', 7);
  // These 26 bytes only hold the place that the footer overwrites below.
  t += std::string(26, 'A');
  // Re-attach a footer whose extension area is the cut one.
  std::string foot;
  imagefiles::Put32(foot, static_cast<std::uint32_t>(ext));
  imagefiles::Put32(foot, 0);
  foot += "TRUEVISION-XFILE.";
  foot.push_back('\0');
  t.replace(t.size() - 26, 26, foot);
  Put("nonul.tga", t);
  CTGAFile g(nullptr, "nonul.tga");
  ASSERT_EQ(g.IsValidType(), 1u);
  ASSERT_NE(g.GetComment(), nullptr);
  // Only seven characters are compared because the footer's bytes follow them directly in the
  // file.
  EXPECT_EQ(std::string(g.GetComment()).substr(0, 7), "AAAAAAA");
}

}  // namespace
