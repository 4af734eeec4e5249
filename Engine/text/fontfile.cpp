/*
 * Converts between the bytes of a font file and a FONTFILE. ParseFontFile walks the data once:
 * version, default spacing in version 1, then groups that each have a texture name and glyphs. It
 * checks every read and stops at the first fault with false and a reason. WriteFontFile puts out
 * the same fields in the same order, so a change to one needs the matching change in the other,
 * and both must be given the same shift.
 */
#include "Engine/text/fontfile.h"

#include <cmath>
#include <cstring>

#include "Engine/text/memreader.h"
#include "Engine/text/memwriter.h"

namespace {

// Returns false so that a caller can set the reason and leave in one statement; error may be null.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Screen sizes are fractions of the screen; anything beyond a few screens
// or negative is a damaged file.
bool SaneFraction(float f) { return f >= 0.0f && f <= 16.0f; }

}  // namespace

// The result is filled as reading goes on, so after false it may still hold the groups read before
// the fault.
bool ParseFontFile(const void* data, std::size_t size, std::uint8_t shift, FONTFILE* out, std::string* error) {
  *out = FONTFILE{};
  CMemReader r(data, size);
  if (!r.U8(&out->version)) return Fail(error, "no version");
  // Only versions 0 and 1 exist; another would be read wrongly from here on.
  if (out->version > 1) return Fail(error, "unknown version");
  if (out->version == 1 && !r.F32(&out->defaultSpacing)) return Fail(error, "no default spacing");
  // The absolute value lets spacing be negative, down to -16, to pull glyphs together; NaN fails
  // the range test.
  if (!SaneFraction(std::fabs(out->defaultSpacing))) return Fail(error, "default spacing out of range");
  std::uint16_t groups;
  if (!r.U16(&groups)) return Fail(error, "no group count");
  for (unsigned g = 0; g < groups; ++g) {
    FONTFILE_GROUP group;
    if (!r.String(&group.texture, kFontFileMaxText, shift)) return Fail(error, "bad texture name");
    std::uint16_t glyphs;
    if (!r.U16(&glyphs)) return Fail(error, "no glyph count");
    // Each glyph takes at least 25 bytes: a count beyond what is left is a
    // damaged file, caught before anything is allocated for it.
    if (static_cast<std::size_t>(glyphs) * 25 > r.Remaining()) return Fail(error, "glyph count beyond the file");
    group.glyphs.reserve(glyphs);
    for (unsigned i = 0; i < glyphs; ++i) {
      FONTFILE_GLYPH gl;
      // One code byte, four 4-byte rectangle fields and two 4-byte sizes make up the 25 bytes
      // counted above.
      if (!r.U8(&gl.code) || !r.I32(&gl.x) || !r.I32(&gl.y) || !r.I32(&gl.width) || !r.I32(&gl.height))
        return Fail(error, "glyph cut short");
      // With these limits x + width is at most 131072, so later sums cannot overflow an int.
      if (gl.x < 0 || gl.y < 0 || gl.width < 0 || gl.height < 0 || gl.x > 65536 || gl.y > 65536 || gl.width > 65536 ||
          gl.height > 65536)
        return Fail(error, "glyph rectangle out of range");
      if (!r.F32(&gl.screenWidth) || !r.F32(&gl.screenHeight)) return Fail(error, "glyph size cut short");
      if (!SaneFraction(gl.screenWidth) || !SaneFraction(gl.screenHeight))
        return Fail(error, "glyph size out of range");
      if (out->version == 1) {
        std::uint16_t entries;
        if (!r.U16(&entries)) return Fail(error, "no spacing count");
        // An entry takes at least 5 bytes: the end byte of an empty text and a 4-byte float.
        if (static_cast<std::size_t>(entries) * 5 > r.Remaining()) return Fail(error, "spacing count beyond the file");
        for (unsigned e = 0; e < entries; ++e) {
          FONTFILE_SPACING s;
          if (!r.String(&s.chars, kFontFileMaxText, shift) || !r.F32(&s.spacing))
            return Fail(error, "spacing entry cut short");
          if (!SaneFraction(std::fabs(s.spacing))) return Fail(error, "spacing out of range");
          gl.spacing.push_back(std::move(s));
        }
      }
      group.glyphs.push_back(std::move(gl));
    }
    out->groups.push_back(std::move(group));
  }
  return true;
}

namespace {
// Adds the shift to each byte modulo 256 and ends with a shifted zero: with shift 3, "AB" becomes
// 44 45 03 in hex. The text must not contain a zero byte, which would look like its end.
void PutText(std::string& s, const std::string& t, std::uint8_t shift) {
  for (char c : t) MemPut8(s, static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) + shift));
  MemPut8(s, shift);
}
}  // namespace

std::string WriteFontFile(const FONTFILE& font, std::uint8_t shift) {
  std::string s;
  MemPut8(s, font.version);
  if (font.version == 1) MemPutFloat(s, font.defaultSpacing);
  // Counts are stored in 16 bits, so groups, glyphs per group and spacing entries per glyph must
  // each stay at or below 65535.
  MemPut16(s, static_cast<std::uint16_t>(font.groups.size()));
  for (const FONTFILE_GROUP& g : font.groups) {
    PutText(s, g.texture, shift);
    MemPut16(s, static_cast<std::uint16_t>(g.glyphs.size()));
    for (const FONTFILE_GLYPH& gl : g.glyphs) {
      MemPut8(s, gl.code);
      MemPut32(s, static_cast<std::uint32_t>(gl.x));
      MemPut32(s, static_cast<std::uint32_t>(gl.y));
      MemPut32(s, static_cast<std::uint32_t>(gl.width));
      MemPut32(s, static_cast<std::uint32_t>(gl.height));
      MemPutFloat(s, gl.screenWidth);
      MemPutFloat(s, gl.screenHeight);
      // Version 0 has no field for pair spacing, so any held in the glyph is not written.
      if (font.version == 1) {
        MemPut16(s, static_cast<std::uint16_t>(gl.spacing.size()));
        for (const FONTFILE_SPACING& sp : gl.spacing) {
          PutText(s, sp.chars, shift);
          MemPutFloat(s, sp.spacing);
        }
      }
    }
  }
  return s;
}
