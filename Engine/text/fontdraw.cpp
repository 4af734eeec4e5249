// Loading bitmap fonts and drawing their text as textured screen quads.
#include <cstring>
#include <string>

#include "Engine/file/textscramble.h"
#include "Engine/log/tolvlog.h"
#include "Engine/sprite/spritedevice.h"
#include "Engine/text/font.h"
#include "Engine/text/fontfile.h"

// Entry i goes with vertices 4i to 4i + 3 of TextVertices; BGTextTexture pairs with BGTextVertices
// in the same way.
TEXTURE* TextTexture[kTextGlyphCapacity];
TEXTURE* BGTextTexture[kTextGlyphCapacity];
static_assert(V3D_TEXT_VERTEX_COUNT == 4 * kTextGlyphCapacity, "four vertices per glyph");

int LoadFont(const char* file, int mode, FONT* font, TEXTURE_PACKAGE* package) {
  if (!font) return 0;
  // Clearing first means a failed load leaves an empty font, not the previous one.
  ClearFont(font);
  std::string bytes;
  if (!file || !ReadDataFile(file, mode, &bytes)) {
    F_ERROR("cannot open font file");
    return 0;
  }
  FONTFILE parsed;
  std::string why;
  if (!ParseFontFile(bytes.data(), bytes.size(), DATA_TEXT_SHIFT, &parsed, &why)) {
    F_ERROR("invalid font file %s : %s", file, why.c_str());
    return 0;
  }
  // The file stores spacing as a fraction of the screen width: 0.01 becomes 8 pixels when SCREEN_X
  // is 800.
  float defaultSpacing = parsed.defaultSpacing * SCREEN_X;
  for (const FONTFILE_GROUP& group : parsed.groups) {
    TEXTURE* tex = nullptr;
    // Without a package tex stays null, its size reads as 0 x 0, and SetFontGlyphs then skips its
    // page check.
    if (package) {
      RegisterNewTexture(package, group.texture.c_str(), &tex, 0);
      LoadTexture(package, 0);
    }
    float tw = 0, th = 0;
    TextureSize(tex, &tw, &th);
    // Refused glyphs are only logged; the font still counts as loaded.
    if (int refused = SetFontGlyphs(font, group, tex, tw, th, defaultSpacing))
      TolvLog.WriteLog("Font file %s : %d glyphs lie outside their page %s and are left out\r\n", file, refused,
                       group.texture.c_str());
  }
  return 1;
}

namespace {

void SetGlyphQuad(V3DTLVERTEX* v, float left, float top, float right, float bottom, const FONTCHAR& g,
                  const FONTPARAM* p) {
  const float sx[4] = {left, right, right, left}, sy[4] = {top, top, bottom, bottom};
  const float tu[4] = {g.uLeft, g.uRight, g.uRight, g.uLeft}, tv[4] = {g.vTop, g.vTop, g.vBottom, g.vBottom};
  for (int i = 0; i < 4; ++i) {
    v[i].sx = sx[i];
    v[i].sy = sy[i];
    v[i].sz = p->z;
    v[i].rhw = p->rhw;
    v[i].color = p->color;
    v[i].specular = 0;
    v[i].tu = tu[i];
    v[i].tv = tv[i];
  }
}

}  // namespace

const char* DrawTextLayer(float x, float y, const char* text, FONTPARAM* fg, FONTPARAM* bg) {
  if (!text || !fg || !fg->font) return text;
  FONT* font = fg->font;
  FONT* bgFont = bg ? bg->font : nullptr;
  // The height of 'A' serves for every glyph, so a line has one common height whatever the glyphs'
  // own heights are.
  float H = fg->height * font->glyph[static_cast<unsigned char>('A')].height;
  float Hb = bgFont ? fg->height * bgFont->glyph[static_cast<unsigned char>('A')].height : 0;
  int drawn = 0, bgDrawn = 0;
  char prev = 0;
  // At most 256 characters: four vertices per glyph in the text arrays.
  for (int i = 0; i < kTextGlyphCapacity && text[i]; ++i) {
    char c = text[i];
    const FONTCHAR& g = font->glyph[static_cast<unsigned char>(c)];
    // A character without a glyph takes no room, but it still becomes prev for the next pair.
    if (!g.code) {
      prev = c;
      continue;
    }
    // Pair spacing goes in before the second character of a pair, never before the first of the
    // text or beside a space.
    if (prev && prev != ' ' && c != ' ') x += GetCharSpace(prev, c, font) * fg->width;
    float right = x + fg->width * g.width, bottom = y + H;
    SetGlyphQuad(&TextVertices[drawn * 4], x, y, right, bottom, g, fg);
    TextTexture[drawn] = g.texture;
    if (bgFont) {
      const FONTCHAR& b = bgFont->glyph[static_cast<unsigned char>(c)];
      if (b.code) {
        float bw = bg->width * b.width;
        // The background glyph is centred on the foreground one: a glyph from 100 to 120 with bw =
        // 30 gets a background from 95 to 125.
        float cx = (x + right) / 2, cy = (y + bottom) / 2;
        SetGlyphQuad(&BGTextVertices[bgDrawn * 4], cx - bw / 2, cy - Hb / 2, cx + bw / 2, cy + Hb / 2, b, bg);
        BGTextTexture[bgDrawn] = b.texture;
        ++bgDrawn;
      }
    }
    ++drawn;
    x = right;
    prev = c;
  }
  SetupTextStages();
  // All backgrounds are drawn before any foreground glyph, so a wide background cannot cover the
  // neighbouring letter.
  for (int i = 0; i < bgDrawn; ++i) {
    SetTexture(BGTextTexture[i]);
    DrawScreenFan(&BGTextVertices[i * 4]);
  }
  for (int i = 0; i < drawn; ++i) {
    SetTexture(TextTexture[i]);
    DrawScreenFan(&TextVertices[i * 4]);
  }
  return text + drawn;
}

void ShowText(char* text, float x, float y, FONTPARAM* param) {
  if (!text) return;
  FONTPARAM local;
  if (!param) {
    // With no flags set, every field is filled with its default.
    InitFontParam(0, &local);
    param = &local;
  }
  if (param->align == 2) {
    float w, h;
    GetTextSize(text, static_cast<int>(std::strlen(text)), param->font, param->width, param->height, &w, &h);
    // Here x is the middle of the text: x = 400 and a width of 100 start it at 350.
    x -= w / 2;
  }
  DrawTextLayer(x, y, text, param, nullptr);
}

void ShowText(char* text, __3DCOORD* position, FONTPARAM* param) {
  if (!text || !position) return;
  FONTPARAM local;
  if (!param) {
    InitFontParam(0, &local);
    param = &local;
  }
  // The projected point is left in pOvertex, which is read from here on.
  TransformSingleVertex(position);
  float x = pOvertex->sx, y = pOvertex->sy;
  if (param->align == 2) {
    float w, h;
    GetTextSize(text, static_cast<int>(std::strlen(text)), param->font, param->width, param->height, &w, &h);
    x -= w / 2;
  }
  // This writes into the caller's own block, so its flags, rhw and z stay changed after the call.
  param->flags |= FONTPARAM_RHW | FONTPARAM_Z;
  param->rhw = pOvertex->rhw;
  param->z = pOvertex->sz;
  // As rhw is the reciprocal of w, text is drawn only for w below 200; a zero or negative rhw
  // fails the test as well.
  if (param->rhw > 0.005f) DrawTextLayer(x, y, text, param, nullptr);
}
