// Bitmap-font measurement, font parameters, label placement and the debug
// text list: tables over a small font made in memory.
#include <gtest/gtest.h>

#include "Engine/sprite/spritedevice.h"
#include "Engine/text/font.h"
#include "Engine/text/fontfile.h"
#include "Engine/text/v3dtext.h"

namespace {

// Glyphs 'A' to 'Z' 10 pixels wide and 40 high, a blank 6 wide; 'A' has 2
// pixels of spacing before every letter but 'V', which gets -3.
void MakeFont(FONT* f) {
  ClearFont(f);
  for (int c = 'A'; c <= 'Z'; ++c) {
    f->glyph[c].code = static_cast<BYTE>(c);
    f->glyph[c].width = 10;
    f->glyph[c].height = 40;
  }
  f->glyph[0x20].code = ' ';
  f->glyph[0x20].width = 6;
  f->glyph[0x20].height = 40;
  FONTCHAR& a = f->glyph[0x41];
  a.spacing = 1;
  a.spacingCount = 1;
  a.spacingTable = std::make_unique<float[]>(256);
  for (int i = 0; i < 256; ++i) a.spacingTable[i] = 2;
  a.spacingTable['V'] = -3;
}

TEST(BitmapText, Measurement) {
  FONT f;
  MakeFont(&f);
  struct Case {
    const char* text;
    float wScale, hScale, width, height;
  } cases[] = {
      {"B", 1, 1, 10, 40},         {"AB", 1, 1, 22, 40},  {"AV", 1, 1, 17, 40},
      {"BA", 1, 1, 20, 40},        {"A B", 1, 1, 26, 40},                      // no spacing next to a blank
      {"AB", 0.5f, 0.25f, 11, 10}, {"", 1, 1, 0, 40},     {"a", 1, 1, 0, 40},  // no glyph: no width
  };
  for (const Case& c : cases) {
    float w, h;
    GetTextSize(c.text, static_cast<int>(strlen(c.text)), &f, c.wScale, c.hScale, &w, &h);
    EXPECT_FLOAT_EQ(w, c.width) << c.text;
    EXPECT_FLOAT_EQ(h, c.height) << c.text;
  }
  // Drawing draws at most 256 characters: measurement counts no more, so
  // a long centred text is placed where it is drawn.
  std::string longText(300, 'B');
  float w, h;
  GetTextSize(longText.c_str(), static_cast<int>(longText.size()), &f, 1, 1, &w, &h);
  EXPECT_FLOAT_EQ(w, 2560);
  longText.replace(255, 2, "AV");  // the pair that would add spacing lies across the cut
  GetTextSize(longText.c_str(), static_cast<int>(longText.size()), &f, 1, 1, &w, &h);
  EXPECT_FLOAT_EQ(w, 2560);
  EXPECT_FLOAT_EQ(GetCharSpace('A', 'V', &f), -3);
  EXPECT_FLOAT_EQ(GetCharSpace('B', 'A', &f), 0);
  ClearFont(&f);
}

// Glyph rectangles must lie on their 64 x 32 page; those that do not are
// left out of the font.
TEST(BitmapText, GlyphsOutsideTheirPageAreRefused) {
  FONTFILE_GROUP group;
  auto glyph = [](BYTE code, int x, int y, int w, int h) {
    FONTFILE_GLYPH g;
    g.code = code;
    g.x = x, g.y = y, g.width = w, g.height = h;
    g.screenWidth = 0.01f, g.screenHeight = 0.02f;
    return g;
  };
  group.glyphs = {glyph('A', 0, 0, 64, 32), glyph('B', 60, 0, 8, 8), glyph('C', 0, 30, 4, 4),
                  glyph('D', 16, 8, 16, 8)};
  FONT f;
  ClearFont(&f);
  EXPECT_EQ(SetFontGlyphs(&f, group, nullptr, 64, 32, 0), 2);
  EXPECT_EQ(f.glyph[static_cast<unsigned char>('A')].code, 'A') << "a rectangle filling the page fits";
  EXPECT_FLOAT_EQ(f.glyph[static_cast<unsigned char>('A')].uRight, 1.0f);
  EXPECT_FLOAT_EQ(f.glyph[static_cast<unsigned char>('A')].vBottom, 1.0f);
  EXPECT_EQ(f.glyph[static_cast<unsigned char>('B')].code, 0) << "past the right edge";
  EXPECT_EQ(f.glyph[static_cast<unsigned char>('C')].code, 0) << "past the bottom edge";
  EXPECT_EQ(f.glyph[static_cast<unsigned char>('D')].code, 'D');
  EXPECT_FLOAT_EQ(f.glyph[static_cast<unsigned char>('D')].uLeft, 0.25f);
  EXPECT_FLOAT_EQ(f.glyph[static_cast<unsigned char>('D')].vBottom, 0.5f);
  // Without a page (its texture is missing) nothing can be checked: the
  // glyphs are kept, drawn untextured.
  ClearFont(&f);
  EXPECT_EQ(SetFontGlyphs(&f, group, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(f.glyph[static_cast<unsigned char>('B')].code, 'B');
  ClearFont(&f);
}

TEST(BitmapText, FontParamDefaultsOnlyWhereTheFlagIsClear) {
  FONT f;
  DefaultFont = &f;
  FONTPARAM p{};
  p.color = 0x11223344;
  p.width = 9;
  InitFontParam(FONTPARAM_COLOR, &p);
  EXPECT_EQ(p.flags, static_cast<DWORD>(FONTPARAM_COLOR));
  EXPECT_EQ(p.color, 0x11223344u);
  EXPECT_EQ(p.font, &f);
  EXPECT_FLOAT_EQ(p.width, 0.25f);
  EXPECT_FLOAT_EQ(p.height, 0.25f);
  EXPECT_FLOAT_EQ(p.rhw, 1.0f);
  EXPECT_FLOAT_EQ(p.z, 0.0f);
  EXPECT_EQ(p.align, 0);
  InitFontParam(0x7F, &p);
  EXPECT_FLOAT_EQ(p.width, 0.25f);  // kept from before
  DefaultFont = nullptr;
}

TEST(TextLabel, PlacementByAlignment) {
  FONT f;
  MakeFont(&f);
  // Ten letters at width scale 1: 100 pixels; height scale 0.5: 20 pixels.
  char text[] = "BBBBBBBBBB";
  struct Case {
    DWORD align;
    int x, y;
  } cases[] = {{0, 400, 300}, {2, 350, 290}, {3, 400, 290}, {1, 0, 0}};
  for (const Case& c : cases) {
    CV3DText label(V3DFONT_BITMAP, &f, 0, 0, static_cast<_V3DALIGNMENT>(c.align), 1.0f, 0.5f, 0);
    label.SetText(text);
    label.SetScreenPosition(400, 300);
    int w, h;
    label.GetTextMetric(&w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(label.m_nOriginX, c.x) << c.align;
    EXPECT_EQ(label.m_nOriginY, c.y) << c.align;
  }
}

TEST(TextLabel, EmptyTextMeasuresOneBlankAndColoursFollowTheFontType) {
  FONT f;
  MakeFont(&f);
  CV3DText label(V3DFONT_BITMAP, &f, 0.5f, 0.5f, V3DALIGN_LEFT, 1.0f, 1.0f, 0);
  int w, h;
  label.GetTextMetric(&w, &h);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 40);
  EXPECT_EQ(label.m_dwColor, 0xFFFFFFFFu);  // white and opaque
  label.SetColor(0x00FF0000u);
  EXPECT_EQ(label.m_dwColor, 0x00FF0000u);
  label.SetColor(1, 2, 3, 4);
  EXPECT_EQ(label.m_dwColor, 0x04010203u);
  EXPECT_EQ(label.m_FontParam.color, 0x04010203u);

  CV3DText gdi(V3DFONT_GDI, nullptr, 0, 0, V3DALIGN_LEFT, 0.01f, 0.03f, 4);
  gdi.SetColor(0x00FF0000u);
  EXPECT_EQ(gdi.m_dwColor, 0x000000FFu);
  gdi.SetColor(1, 2, 3, 4);
  EXPECT_EQ(gdi.m_dwColor, 0x00030201u);

  FONTCOLORARRAY many[12] = {};
  gdi.SetColorArray(many, 12);
  EXPECT_EQ(gdi.m_nColorCount, 8);
  gdi.SetColorArray(nullptr, 3);
  EXPECT_EQ(gdi.m_nColorCount, 0);
}

TEST(DebugTextList, HoldsThirtyTwoLines) {
  CDebugTextList list;
  for (int i = 0; i < 33; ++i) list.Printf("line %d", i);
  EXPECT_EQ(list.GetLineCount(), 32);
  EXPECT_STREQ(list.GetLine(31), "line 31");
  EXPECT_EQ(list.GetLineLength(31), 7u);
  std::string longLine(400, 'x');
  CDebugTextList cut;
  cut.Printf("%s", longLine.c_str());
  EXPECT_EQ(cut.GetLineLength(0), 255u);  // formatted into 256 bytes
  cut.AddLine("ab\0c", 4);
  EXPECT_EQ(cut.GetLineLength(1), 4u);
}

}  // namespace
