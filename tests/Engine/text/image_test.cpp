// Text on the headless device: the three generated bitmap fonts, plain text
// in Latin and Hangul, text labels and the debug text list.
#include <gtest/gtest.h>

#include <cstring>

#include "../sprite/drawfixture.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/camera/camera.h"
#include "Engine/file/fileservice.h"
#include "Engine/text/font.h"
#include "Engine/text/v3dtext.h"

namespace {

// DrawTest with the game archive opened and a texture package for the font pages. The fonts and
// the archive pointer are globals that outlive a test, so each test has to leave them empty.
class TextImage : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    ASSERT_TRUE(dva.Open(QUARN_GAME_DIR "/quarndata.dva", true));
    // The file service keeps a pointer to this fixture's member; TearDown resets it before the
    // member is destroyed.
    FileService::m_GlobalDVA = &dva;
    std::strcpy(FileService::sFS_GlobalFilePath, "data/");
    InitTexturePackage(&package, "texture/interface/");
  }
  // Undoes the setup in reverse: fonts and their textures go while the device still runs, and the
  // base class stops the engine last.
  void TearDown() override {
    for (FONT* f : {&GFontNormal, &GFontBlur, &GFontDigit}) ClearFont(f);
    DefaultFont = nullptr;
    UnloadTexture(&package);
    ReleaseTexturePackage(&package);
    FileService::m_GlobalDVA = nullptr;
    DrawTest::TearDown();
  }
  CDVA_Manager dva;
  TEXTURE_PACKAGE package;
};

TEST_F(TextImage, EachBitmapFontDrawsItsGlyphsInTheirBoxes) {
  struct Case {
    const char* file;
    FONT* font;
    const char* text;
  } cases[] = {{"gfont_normal.dat", &GFontNormal, "Quarn"},
               {"gfont_blur.dat", &GFontBlur, "Quarn"},
               {"gfont_digit.dat", &GFontDigit, "2026"}};
  for (const Case& c : cases) {
    ASSERT_EQ(LoadFont(c.file, 0, c.font, &package), 1) << c.file;
    FONTPARAM p;
    InitFontParam(0, &p);
    p.font = c.font;
    p.width = p.height = 1.0f;
    p.color = 0xFFFFFF00;  // yellow
    float w, h;
    GetTextSize(c.text, static_cast<int>(std::strlen(c.text)), c.font, 1.0f, 1.0f, &w, &h);
    // Glyph cells are 48 units high (56 for the blur font) on a 600-unit screen: 48 x 240 / 600 =
    // 19.2 pixels, or 22.4 for blur.
    EXPECT_NEAR(h, (c.font == &GFontBlur ? 56 : 48) * kH / 600.0f, 0.01f) << c.file;
    Begin();
    const char* rest = DrawTextLayer(20, 30, c.text, &p, nullptr);
    plat::Image img = End();
    // The returned pointer is where drawing stopped; here that is the terminator, so the whole
    // string was used.
    EXPECT_EQ(rest, c.text + std::strlen(c.text)) << c.file;
    // One more pixel covers the fraction that the cast cuts off: a height of 19.2 gives rows 30 to
    // 49.
    int x1 = 20 + static_cast<int>(w) + 1, y1 = 30 + static_cast<int>(h) + 1;
    int inside = Lit(img, 20, 30, x1, y1);
    EXPECT_GT(inside, 40) << c.file;
    EXPECT_EQ(Lit(img, 0, 0, kW, kH), inside) << c.file << ": ink outside the text box";
    // Full-coverage texels show the text colour itself.
    EXPECT_GT(Count(img, 0xFFFF00, 20, 30, x1, y1), 10) << c.file;
  }
}

TEST_F(TextImage, BackgroundLayerIsCentredUnderTheText) {
  ASSERT_EQ(LoadFont("gfont_normal.dat", 0, &GFontNormal, &package), 1);
  ASSERT_EQ(LoadFont("gfont_blur.dat", 0, &GFontBlur, &package), 1);
  CV3DText label(V3DFONT_BITMAP, &GFontNormal, 0.5f, 0.5f, V3DALIGN_CENTER, 1.0f, 1.0f, 0);
  CV3DText glow(V3DFONT_BITMAP, &GFontBlur, 0.5f, 0.5f, V3DALIGN_CENTER, 1.0f, 1.0f, 0);
  glow.SetColor(0x80FF0000u);
  char text[] = "HI";
  label.SetText(text);
  int w, h;
  label.GetTextMetric(&w, &h);
  // The anchor (0.5, 0.5) is pixel (160, 120); centring moves the origin back by half the text
  // size in both directions.
  EXPECT_EQ(label.m_nOriginX, 160 - w / 2);
  EXPECT_EQ(label.m_nOriginY, 120 - h / 2);
  Begin();
  // The glow label never gets a text of its own: the label's text is what appears in the glow's
  // font and colour.
  label.Draw(&glow);
  plat::Image img = End();
  // The red glow shows around the white glyphs, inside the label's box
  // widened by the glow's margin, and nowhere else.
  int left = label.m_nOriginX, top = label.m_nOriginY;
  EXPECT_GT(Count(img, 0xFFFFFF, left, top, left + w, top + h), 10);
  int glowPixels = 0;
  for (int y = top - 4; y < top + h + 4; ++y)
    for (int x = left - 4; x < left + w + 4; ++x) {
      std::uint32_t c = img.At(x, y) & 0xFFFFFF;
      // Counts red of any strength with no green or blue. The glow is half transparent over black,
      // so it is darker than full red, and pixels mixed with the white glyphs are left out.
      glowPixels += (c >> 16) > 0 && (c & 0xFFFF) == 0;
    }
  EXPECT_GT(glowPixels, 20);
  EXPECT_EQ(Lit(img, 0, 0, left - 8, kH), 0);
}

TEST_F(TextImage, TextLongerThanTwoHundredFiftySixGlyphsDrawsItsFirst256) {
  ASSERT_EQ(LoadFont("gfont_digit.dat", 0, &GFontDigit, &package), 1);
  FONTPARAM p;
  InitFontParam(0, &p);
  p.font = &GFontDigit;
  p.width = p.height = 0.05f;
  std::string text(300, '1');
  Begin();
  const char* rest = DrawTextLayer(0, 0, text.c_str(), &p, nullptr);
  End();
  // The result points at the first glyph not drawn, so a caller could go on from there with the
  // remaining 44.
  EXPECT_EQ(rest, text.c_str() + 256);
}

TEST_F(TextImage, PlainTextInLatinAndHangul) {
  struct Case {
    const char* text;
  } cases[] = {{"Quarn 42"}, {"\xC7\xD1\xB1\xDB \xC5\xD7\xBD\xBA\xC6\xAE"}};
  HFONT font = CreateFontA(24, 0, 0, 0, 400, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0x30, nullptr);
  for (const Case& c : cases) {
    int len = static_cast<int>(std::strlen(c.text));
    float w, h;
    GetGDITextSize(c.text, len, font, &w, &h);
    EXPECT_EQ(h, 24.0f);
    Begin();
    DrawGDIText(font, c.text, len, 30.4f, 40.9f, 0x0000FF);  // red as COLORREF, at (30, 40)
    EXPECT_EQ(bRendering, 1);                                // the scene is entered again
    plat::Image img = End();
    // A COLORREF has red in the low byte, while the image read back has it in the high one, so
    // 0x0000FF is counted as 0xFF0000.
    int inside = Count(img, 0xFF0000, 30, 40, 30 + static_cast<int>(w), 40 + static_cast<int>(h));
    EXPECT_GT(inside, 50) << c.text;
    // Only text pixels: the black cell around them is transparent.
    EXPECT_EQ(Lit(img, 0, 0, kW, kH), inside) << c.text;
  }
  DeleteObject(font);
}

// Each line of plain text is written into the top-left of one font surface
// and only that rectangle goes to the texture again: a longer line after a
// short one shows whole, and a short line after a longer one shows itself
// and nothing of the longer line.
TEST_F(TextImage, EachLineShowsWholeAndAloneWhateverCameBefore) {
  HFONT font = CreateFontA(24, 0, 0, 0, 400, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0x30, nullptr);
  float shortW, longW, h;
  GetGDITextSize("il", 2, font, &shortW, &h);
  GetGDITextSize("WWWWWWWWWW", 10, font, &longW, &h);
  const int shortBox[4] = {30, 200, 30 + static_cast<int>(shortW), 200 + static_cast<int>(h)};
  // The long line's part beyond the short line's width.
  const int longTail[4] = {30 + static_cast<int>(shortW) + 2, 40, 30 + static_cast<int>(longW), 40 + static_cast<int>(h)};
  Begin();
  DrawGDIText(font, "il", 2, 30, 200, 0xFFFFFF);
  // The short line drawn in a frame of its own gives the reference count for the last check.
  const int alone = Lit(End(), shortBox[0], shortBox[1], shortBox[2], shortBox[3]);
  ASSERT_GT(alone, 20);
  Begin();
  DrawGDIText(font, "WWWWWWWWWW", 10, 30, 40, 0xFFFFFF);
  // The tail lies in columns that the short line before it did not use; it would be missing if
  // only the earlier, narrower rectangle reached the texture.
  EXPECT_GT(Lit(End(), longTail[0], longTail[1], longTail[2], longTail[3]), 100);
  Begin();
  DrawGDIText(font, "WWWWWWWWWW", 10, 30, 40, 0xFFFFFF);
  // Both lines pass through the same surface corner within one scene. Ink left there by the long
  // line would change the short line's count.
  DrawGDIText(font, "il", 2, 30, 200, 0xFFFFFF);
  plat::Image both = End();
  EXPECT_GT(Lit(both, longTail[0], longTail[1], longTail[2], longTail[3]), 100);
  EXPECT_EQ(Lit(both, shortBox[0], shortBox[1], shortBox[2], shortBox[3]), alone);
  DeleteObject(font);
}

TEST_F(TextImage, PlainTextIsCutToTheFontSurfaceAndTheScreen) {
  HFONT big = CreateFontA(200, 0, 0, 0, 700, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0x30, nullptr);
  Begin();
  // The 200-pixel cell would reach from row 100 to 300. The surface ends it at 100 + 128 = 228,
  // before the screen's 240 rows do, so the two limits can be told apart. The negative x also cuts
  // the line at the left edge.
  DrawGDIText(big, "WWWWWW", 6, -50, 100, 0xFFFFFF);
  plat::Image img = End();
  EXPECT_GT(Lit(img, 0, 100, kW, 228), 0);
  EXPECT_EQ(Lit(img, 0, 228, kW, kH), 0);  // below the 128 rows of the font surface
  EXPECT_EQ(Lit(img, 0, 0, kW, 100), 0);
  DeleteObject(big);
}

TEST_F(TextImage, ColourSegmentsOfAGdiLabel) {
  CV3DText label(V3DFONT_GDI, nullptr, 0.1f, 0.1f, V3DALIGN_LEFT, 0.03f, 0.1f, 4);
  char text[] = "AAAABBBB";
  label.SetText(text);
  // The second number is the index of the first character in that colour: the A's are 0 to 3 and
  // the B's start at 4. The red has a zero alpha byte and still has to show.
  FONTCOLORARRAY seg[2] = {{0x00FF0000, 0}, {0xFFFFFFFF, 4}};  // red, then the label's white
  label.SetColorArray(seg, 2);
  int w, h;
  label.GetTextMetric(&w, &h);
  int half = 0, hh;
  // The width of the first four characters is the border between the colours; each colour must be
  // absent from the other's side.
  label.GetTextMetric(text, 4, &half, &hh);
  Begin();
  label.Draw(nullptr);
  plat::Image img = End();
  int x0 = label.m_nOriginX, y0 = label.m_nOriginY;
  EXPECT_GT(Count(img, 0xFF0000, x0, y0, x0 + half, y0 + h), 10);
  EXPECT_EQ(Count(img, 0xFFFFFF, x0, y0, x0 + half, y0 + h), 0);
  EXPECT_GT(Count(img, 0xFFFFFF, x0 + half, y0, x0 + w, y0 + h), 10);
  EXPECT_EQ(Count(img, 0xFF0000, x0 + half, y0, x0 + w, y0 + h), 0);
}

TEST_F(TextImage, DebugListDrawsALineEveryFifteenPixels) {
  CDebugTextList list;
  list.Printf("fps %d", 30);
  list.Printf("faces %d", 1234);
  Begin();
  list.Draw(10, 100);
  plat::Image img = End();
  float w, h;
  GetGDITextSize("faces 1234", 10, nullptr, &w, &h);
  // Line i starts at y = 100 + 15 * i, so the two lines fill rows 100 to 114 and 115 to 129. The
  // width of the longer line serves for both.
  EXPECT_GT(Count(img, 0xFFFFFF, 10, 100, 10 + static_cast<int>(w), 115), 20);
  EXPECT_GT(Count(img, 0xFFFFFF, 10, 115, 10 + static_cast<int>(w), 130), 20);
  EXPECT_EQ(Lit(img, 0, 0, kW, 100), 0);
  EXPECT_EQ(Lit(img, 0, 131, kW, kH), 0);
}

}  // namespace

namespace {

TEST_F(TextImage, MissingFontFileLoadsNothing) {
  // Marks a glyph beforehand to show that a failed load also empties the font instead of keeping
  // its old glyphs.
  GFontNormal.glyph[0x41].code = 'A';
  EXPECT_EQ(LoadFont("no_such_font.dat", 0, &GFontNormal, &package), 0);
  EXPECT_EQ(GFontNormal.glyph[0x41].code, 0);  // cleared
}

TEST_F(TextImage, ThreeDTextBehindTheCameraIsNotDrawnButMovesTheParameters) {
  ASSERT_EQ(LoadFont("gfont_normal.dat", 0, &GFontNormal, &package), 1);
  SetCameraToWorld(0, 0, 0, 5760, 5760, 5760);
  SetWorldMatrix(&EMatrix);
  FONTPARAM p;
  InitFontParam(0, &p);
  p.font = &GFontNormal;
  p.width = p.height = 1.0f;
  char text[] = "HI";
  __3DCOORD behind{0, 0, -10}, ahead{0, 0, 10};
  Begin();
  ShowText(text, &behind, &p);
  // ShowText writes the projected depth into the caller's parameters and flags them as set, even
  // when it draws nothing.
  EXPECT_EQ(p.flags & (FONTPARAM_RHW | FONTPARAM_Z), static_cast<DWORD>(FONTPARAM_RHW | FONTPARAM_Z));
  EXPECT_LT(p.rhw, 0.0f);
  plat::Image img = End();
  EXPECT_EQ(Lit(img, 0, 0, kW, kH), 0);
  Begin();
  // The same parameters are used again, so this call has to replace the negative rhw of the first
  // one.
  p.align = 2;
  ShowText(text, &ahead, &p);
  // The point is 10 units ahead, so rhw is 1 / 10.
  EXPECT_NEAR(p.rhw, 0.1f, 1e-5);
  img = End();
  float w, h;
  GetTextSize(text, 2, &GFontNormal, 1.0f, 1.0f, &w, &h);
  // A point on the view axis projects to the screen centre (160, 120). Alignment 2 centres the
  // text across it here, while the rows counted start at the point and run down.
  int x0 = static_cast<int>(kW / 2 - w / 2);
  EXPECT_GT(Lit(img, x0, kH / 2, x0 + static_cast<int>(w) + 1, kH / 2 + static_cast<int>(h) + 1), 20);
  EXPECT_EQ(Lit(img, 0, 0, x0 - 1, kH), 0);  // centred on the projected point
}

}  // namespace
