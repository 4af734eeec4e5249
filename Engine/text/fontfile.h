// The bitmap-font file: texture groups of glyph rectangles with their screen
// sizes and, from version 1 on, per-glyph spacing. The file is parsed whole
// from memory and checked against its size and counts before any of it is
// used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FONTFILE_SPACING {
  std::string chars;  // every character that gets this spacing after the glyph
  float spacing = 0;  // fraction of SCREEN_X
};

struct FONTFILE_GLYPH {
  std::uint8_t code = 0;
  std::int32_t x = 0, y = 0, width = 0, height = 0;  // rectangle in the texture, pixels
  float screenWidth = 0, screenHeight = 0;           // fractions of SCREEN_X, SCREEN_Y
  std::vector<FONTFILE_SPACING> spacing;
};

struct FONTFILE_GROUP {
  std::string texture;  // file name in the texture package
  std::vector<FONTFILE_GLYPH> glyphs;
};

struct FONTFILE {
  std::uint8_t version = 0;
  float defaultSpacing = 0;  // fraction of SCREEN_X (version 1)
  std::vector<FONTFILE_GROUP> groups;
};

// Longest texture name and spacing text accepted (bytes before the NUL).
constexpr std::size_t kFontFileMaxText = 255;

// Parses a font file; texts are unscrambled with `shift`. False (with a
// reason in *error when given) for a version other than 0 or 1, and for a
// file that is cut short or whose counts, rectangles or sizes are out of
// range.
bool ParseFontFile(const void* data, std::size_t size, std::uint8_t shift, FONTFILE* out, std::string* error);

// Writes a font file (the data generator's writer).
std::string WriteFontFile(const FONTFILE& font, std::uint8_t shift);
