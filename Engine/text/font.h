// Bitmap fonts (glyph tables over textures, drawn as textured screen quads
// with per-pair spacing, optionally over a centred background font) and the
// plain text of the GDI fonts, drawn into the font surface and copied onto
// the back surface with black as the transparent colour.
#pragma once
#include <memory>

#include "Engine/text/gdi.h"
#include "platform/system/types.h"

struct TEXTURE;
struct TEXTURE_PACKAGE;
struct __3DCOORD;
struct FONTFILE_GROUP;

// One glyph of a bitmap font.
struct FONTCHAR {
  BYTE code;  // 0: the font has no such glyph
  TEXTURE* texture;
  DWORD reserved;
  float width, height;  // pixels
  float uLeft, vTop, uRight, vBottom;
  float spacing;  // default spacing after this glyph, pixels
  WORD spacingCount;
  std::unique_ptr<float[]> spacingTable;  // 256 entries by the following character, when spacingCount > 0
};

struct FONT {
  FONTCHAR glyph[256];
};

// Text drawing parameters; a set flag keeps the caller's field, a clear one
// makes InitFontParam fill the default.
enum {
  FONTPARAM_FONT = 0x01,
  FONTPARAM_COLOR = 0x02,
  FONTPARAM_WIDTH = 0x04,
  FONTPARAM_HEIGHT = 0x08,
  FONTPARAM_RHW = 0x10,
  FONTPARAM_Z = 0x20,
  FONTPARAM_ALIGN = 0x40,
};

struct FONTPARAM {
  DWORD flags;
  FONT* font;
  DWORD color;   // ARGB
  int align;     // 2: centred on x, else left
  float width;   // width scale
  float height;  // height scale
  float rhw;
  float z;
};

// The glyph textures of one text call (256 glyphs, four vertices each in
// TextVertices and BGTextVertices).
constexpr int kTextGlyphCapacity = 256;
extern TEXTURE* TextTexture[kTextGlyphCapacity];
extern TEXTURE* BGTextTexture[kTextGlyphCapacity];

class IDirectDrawSurface7;
// The GDI font surface: SCREEN_X wide, 128 high, black colour key.
extern IDirectDrawSurface7* lpDDSFont;

extern FONT* DefaultFont;
extern FONT GFontNormal, GFontBlur, GFontDigit;

// Font surface (SCREEN_X x 128) for the GDI text.
bool InitFontSystem();
bool ReleaseFontSystem();

int LoadFont(const char* file, int mode, FONT* font, TEXTURE_PACKAGE* package);
// LoadFont's second half: the glyph records of one texture group, on a page
// (its texture) of pageWidth x pageHeight pixels. A glyph whose rectangle
// leaves the page is refused (its record stays empty); with no page size
// (the texture is missing) nothing is checked. Returns the glyphs refused.
int SetFontGlyphs(FONT* font, const FONTFILE_GROUP& group, TEXTURE* texture, float pageWidth, float pageHeight,
                  float defaultSpacing);
// Frees the spacing tables and clears every glyph record.
void ClearFont(FONT* font);
void InitFontParam(DWORD flags, FONTPARAM* param);
float GetCharSpace(char prev, char next, FONT* font);
// Measures the first `length` characters, at most the 256 that drawing draws.
void GetTextSize(const char* text, int length, FONT* font, float wScale, float hScale, float* width, float* height);
const char* DrawTextLayer(float x, float y, const char* text, FONTPARAM* fg, FONTPARAM* bg);
void ShowText(char* text, float x, float y, FONTPARAM* param);
void ShowText(char* text, __3DCOORD* position, FONTPARAM* param);

void DrawGDIText(HFONT font, const char* text, int length, float x, float y, DWORD color);
void GetGDITextSize(const char* text, int length, HFONT font, float* width, float* height);
void GetGDITextMetrics(HFONT font, TEXTMETRICA* tm);
