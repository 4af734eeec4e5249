// The parts of the bitmap fonts that need no device: parameters, spacing
// and text measurement.
#include <cstring>

#include "Engine/text/font.h"
#include "Engine/render/device.h"
#include "Engine/text/fontfile.h"

// Fills font records indexed by byte value from parsed glyph groups, and measures text from them.
// SetFontGlyphs turns screen fractions into pixels once, using the SCREEN_X and SCREEN_Y of that
// moment, so a changed screen size needs the glyphs set again. GetTextSize then sums those stored
// widths, with GetCharSpace supplying the gap between neighbours.
FONT* DefaultFont = nullptr;
FONT GFontNormal, GFontBlur, GFontDigit;

void ClearFont(FONT* font) {
  if (!font) return;
  for (FONTCHAR& g : font->glyph) {
    g.spacingTable.reset();
    g.code = 0;
    g.texture = nullptr;
    g.reserved = 0;
    g.width = g.height = 0;
    g.uLeft = g.vTop = g.uRight = g.vBottom = 0;
    g.spacing = 0;
    g.spacingCount = 0;
  }
}

// A set flag means the caller has already filled that field, so it is kept; the others get
// defaults.
void InitFontParam(DWORD flags, FONTPARAM* param) {
  if (!param) return;
  param->flags = flags;
  if (!(flags & FONTPARAM_FONT)) param->font = DefaultFont;
  if (!(flags & FONTPARAM_COLOR)) param->color = 0xFFFFFFFF;
  if (!(flags & FONTPARAM_ALIGN)) param->align = 0;
  if (!(flags & FONTPARAM_WIDTH)) param->width = 0.25f;
  if (!(flags & FONTPARAM_HEIGHT)) param->height = 0.25f;
  if (!(flags & FONTPARAM_RHW)) param->rhw = 1.0f;
  if (!(flags & FONTPARAM_Z)) param->z = 0.0f;
}

float GetCharSpace(char prev, char next, FONT* font) {
  if (!font) return 0;
  // The cast keeps bytes from 0x80 up from becoming negative indices where char is signed.
  const FONTCHAR& g = font->glyph[static_cast<unsigned char>(prev)];
  if (g.spacingCount && g.spacingTable) return g.spacingTable[static_cast<unsigned char>(next)];
  return g.spacing;
}

void GetTextSize(const char* text, int length, FONT* font, float wScale, float hScale, float* width, float* height) {
  float w = 0;
  if (length > kTextGlyphCapacity) length = kTextGlyphCapacity;
  if (font && text) {
    for (int i = 0; i < length; ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      w += font->glyph[c].width;
      if (i + 1 < length) {
        char next = text[i + 1];
        // A gap touching a space adds no spacing: "AB C" gives four glyph widths plus the A-B
        // spacing only.
        if (text[i] != ' ' && next != ' ') w += GetCharSpace(text[i], next, font);
      }
    }
  }
  if (width) *width = wScale * w;
  if (height) *height = font ? hScale * font->glyph[static_cast<unsigned char>('A')].height : 0;
}

// Glyphs absent from the group keep their old records, so several groups can fill one font; a
// repeated code overwrites the earlier one. Returns how many rectangles overran the page.
int SetFontGlyphs(FONT* font, const FONTFILE_GROUP& group, TEXTURE* texture, float pageWidth, float pageHeight,
                  float defaultSpacing) {
  int refused = 0;
  bool paged = pageWidth > 0 && pageHeight > 0;
  for (const FONTFILE_GLYPH& gl : group.glyphs) {
    if (gl.code == 0) continue;  // code 0 marks a missing glyph
    // Summing as floats avoids integer overflow on huge coordinates.
    if (paged && (static_cast<float>(gl.x) + static_cast<float>(gl.width) > pageWidth ||
                  static_cast<float>(gl.y) + static_cast<float>(gl.height) > pageHeight)) {
      ++refused;
      continue;
    }
    FONTCHAR& g = font->glyph[gl.code];
    g.code = gl.code;
    g.texture = texture;
    g.reserved = 0;
    if (paged) {
      // With x 64, width 32 and a 256-pixel page, u runs from 0.25 to 0.375.
      g.uLeft = gl.x / pageWidth;
      g.vTop = gl.y / pageHeight;
      g.uRight = g.uLeft + gl.width / pageWidth;
      g.vBottom = g.vTop + gl.height / pageHeight;
    } else {
      g.uLeft = g.vTop = g.uRight = g.vBottom = 0;  // texture missing: drawn untextured
    }
    // Used unscaled, unlike the per-character values below, so it must arrive in pixels.
    g.spacing = defaultSpacing;
    g.spacingTable.reset();
    g.spacingCount = static_cast<WORD>(gl.spacing.size());
    if (g.spacingCount) {
      g.spacingTable = std::make_unique<float[]>(256);
      for (int i = 0; i < 256; ++i) g.spacingTable[i] = defaultSpacing;
      for (const FONTFILE_SPACING& s : gl.spacing)
        for (char c : s.chars) g.spacingTable[static_cast<unsigned char>(c)] = s.spacing * SCREEN_X;
    }
    g.width = gl.screenWidth * SCREEN_X;
    g.height = gl.screenHeight * SCREEN_Y;
  }
  return refused;
}
