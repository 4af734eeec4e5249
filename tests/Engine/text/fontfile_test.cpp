/*
 * Writes a small font to bytes with WriteFontFile and reads it back with ParseFontFile, first
 * intact and then with single fields or the length damaged. Sample supplies the font, and the
 * tests change its version or the written bytes. The number passed to the writer scrambles the
 * texts, so the parser is given the same one. The damage test finds fields by byte offset, which
 * ties it to Sample's texture name and to the version 1 layout.
 */
#include "Engine/text/fontfile.h"

#include <gtest/gtest.h>

#include "platform/system/types.h"

namespace {

FONTFILE Sample() {
  FONTFILE f;
  f.version = 1;
  f.defaultSpacing = 0.002f;
  FONTFILE_GROUP g;
  g.texture = "font/page_0.tga";
  FONTFILE_GLYPH a;
  a.code = 'A';
  a.x = 2, a.y = 3, a.width = 30, a.height = 48;
  a.screenWidth = 30.0f / 800, a.screenHeight = 0.08f;
  a.spacing.push_back({"VW", -0.004f});
  // The copy brings the spacing pair along; clearing it gives one glyph with a pair and one
  // without, so both forms are written.
  FONTFILE_GLYPH b = a;
  b.code = 200;
  b.spacing.clear();
  g.glyphs = {a, b};
  f.groups = {g, g};
  return f;
}

TEST(FontFile, RoundTripWithScrambledTexts) {
  std::string bytes = WriteFontFile(Sample(), 77);
  // The texture name is stored scrambled.
  EXPECT_EQ(bytes.find("font/page_0.tga"), std::string::npos);
  FONTFILE f;
  std::string err;
  ASSERT_TRUE(ParseFontFile(bytes.data(), bytes.size(), 77, &f, &err)) << err;
  ASSERT_EQ(f.groups.size(), 2u);
  EXPECT_FLOAT_EQ(f.defaultSpacing, 0.002f);
  EXPECT_EQ(f.groups[1].texture, "font/page_0.tga");
  ASSERT_EQ(f.groups[0].glyphs.size(), 2u);
  const FONTFILE_GLYPH& a = f.groups[0].glyphs[0];
  EXPECT_EQ(a.code, 'A');
  EXPECT_EQ(a.width, 30);
  ASSERT_EQ(a.spacing.size(), 1u);
  EXPECT_EQ(a.spacing[0].chars, "VW");
  EXPECT_FLOAT_EQ(a.spacing[0].spacing, -0.004f);
  // 200 does not fit a signed char; read through one it would come back as -56.
  EXPECT_EQ(f.groups[0].glyphs[1].code, 200);
}

// Only versions 0 and 1 exist: any other is refused, not read as version 0.
TEST(FontFile, UnknownVersionsAreRefused) {
  FONTFILE s = Sample();
  s.version = 0;
  std::string bytes = WriteFontFile(s, 0);
  for (char version : {'\x02', '\x07', '\xFF'}) {
    // Byte 0 is the version. The rest stays a valid version 0 body, so nothing else can cause the
    // refusal.
    bytes[0] = version;
    FONTFILE f;
    std::string err;
    EXPECT_FALSE(ParseFontFile(bytes.data(), bytes.size(), 0, &f, &err)) << int(BYTE(version));
    EXPECT_EQ(err, "unknown version") << int(BYTE(version));
  }
}

TEST(FontFile, VersionZeroHasNoSpacing) {
  FONTFILE s = Sample();
  s.version = 0;
  std::string bytes = WriteFontFile(s, 0);
  FONTFILE f;
  // The error text is optional: a null pointer is accepted.
  ASSERT_TRUE(ParseFontFile(bytes.data(), bytes.size(), 0, &f, nullptr));
  EXPECT_EQ(f.defaultSpacing, 0.0f);
  EXPECT_TRUE(f.groups[0].glyphs[0].spacing.empty());
}

// Every cut of a good file is refused, as are counts and values out of range.
TEST(FontFile, DamagedFilesAreRefused) {
  std::string good = WriteFontFile(Sample(), 5);
  FONTFILE f;
  // Starts with an empty input and stops one byte short of the whole file.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(ParseFontFile(good.data(), n, 5, &f, nullptr)) << "cut at " << n;

  // Overwrites bytes without changing the length, so later fields keep their offsets.
  auto patched = [&](std::size_t at, std::string bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // Offsets: version 0, spacing 1..4, group count 5..6, name 7.., glyph count.
  std::size_t glyphCount = 7 + std::string("font/page_0.tga").size() + 1;
  // The name has 15 characters and a terminator, so the glyph count is at 7 + 15 + 1 = 23 and the
  // first glyph at 25. Within a glyph the code takes 1 byte, the rectangle 16, and the two screen
  // sizes 8, which puts the spacing count at + 25.
  std::size_t firstGlyph = glyphCount + 2;
  // The byte strings are built with explicit lengths because some contain zero bytes, where a
  // plain C string would end.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"group count too large", patched(5, std::string("\xFF\xFF", 2))},
      {"glyph count too large", patched(glyphCount, std::string("\xFF\x7F", 2))},
      {"negative rectangle", patched(firstGlyph + 1, std::string("\xFF\xFF\xFF\xFF", 4))},
      {"size not a number", patched(firstGlyph + 17, std::string("\x00\x00\xC0\x7F", 4))},
      {"spacing count too large", patched(firstGlyph + 25, std::string("\xFF\xFF", 2))},
      {"unterminated name", std::string("\x00\x01\x00", 3) + std::string(300, 'a')},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(ParseFontFile(c.bytes.data(), c.bytes.size(), 5, &f, &err)) << c.what;
    EXPECT_FALSE(err.empty()) << c.what;
  }
}

}  // namespace
