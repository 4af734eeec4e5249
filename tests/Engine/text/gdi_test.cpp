#include "Engine/text/gdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Canvas {
  int w, h;
  std::vector<std::uint32_t> px;
  Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_, 0x123456) {}
  // Counts pixels of the colour inside [x0, x1) x [y0, y1).
  int Count(std::uint32_t c, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += px[static_cast<std::size_t>(y) * w + x] == c;
    return n;
  }
};

TEST(GdiFont, CellHeightAndWidthFollowTheRequest) {
  struct Case {
    int height, width, weight;
  } cases[] = {{12, 0, 400}, {20, 0, 400}, {20, 10, 700}, {30, 8, 400}};
  for (const Case& c : cases) {
    HFONT f = CreateFontA(c.height, c.width, 0, 0, c.weight, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0x30, nullptr);
    ASSERT_NE(f, nullptr);
    TEXTMETRICA tm;
    GetFontMetrics(f, &tm);
    EXPECT_EQ(tm.tmHeight, c.height);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, c.height);
    if (c.width) {
      EXPECT_NEAR(tm.tmAveCharWidth, c.width, 1);
    }
    EXPECT_EQ(tm.tmWeight, c.weight);
    EXPECT_EQ(tm.tmCharSet, HANGUL_CHARSET);
    SIZE s = GetFontTextExtent(f, "Hello", 5);
    EXPECT_EQ(s.cy, c.height);
    EXPECT_GT(s.cx, 0);
    DeleteObject(f);
  }
}

TEST(GdiFont, WiderFontMeasuresWider) {
  HFONT narrow = CreateFontA(20, 6, 0, 0, 400, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0x30, nullptr);
  HFONT wide = CreateFontA(20, 14, 0, 0, 400, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0x30, nullptr);
  EXPECT_LT(GetFontTextExtent(narrow, "mmmm", 4).cx, GetFontTextExtent(wide, "mmmm", 4).cx);
  EXPECT_EQ(GetFontTextExtent(narrow, "", 0).cx, 0);
  DeleteObject(narrow);
  DeleteObject(wide);
}

// Fonts are shared by their parameters: each handle must keep measuring as
// its own request says, through frees of other handles and after the pool
// has dropped idle fonts.
TEST(GdiFont, SharedFontsKeepTheirOwnSizeUntilTheLastHandleIsFreed) {
  auto make = [](int height, int width, int weight) {
    return CreateFontA(height, width, 0, 0, weight, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0x30, nullptr);
  };
  auto height = [](HFONT f) {
    TEXTMETRICA tm;
    GetFontMetrics(f, &tm);
    return tm.tmHeight;
  };
  HFONT a = make(22, 0, 400);
  HFONT b = make(22, 0, 400);
  HFONT bold = make(22, 0, 700);
  HFONT wider = make(22, 12, 400);
  ASSERT_TRUE(a && b && bold && wider);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, bold);
  EXPECT_NE(a, wider);
  int width = GetFontTextExtent(a, "Hello", 5).cx;
  EXPECT_LT(width, GetFontTextExtent(wider, "Hello", 5).cx);
  EXPECT_EQ(DeleteObject(a), 1);
  EXPECT_EQ(GetFontTextExtent(b, "Hello", 5).cx, width);  // the other handle still holds it
  EXPECT_EQ(DeleteObject(b), 1);
  EXPECT_EQ(DeleteObject(b), 0);  // every handle of it is already freed
  // Many other sizes made and freed push the idle font out; asked again, a
  // font of these parameters measures the same.
  for (int h = 30; h < 60; ++h) {
    HFONT f = make(h, 0, 400);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(height(f), h);
    DeleteObject(f);
  }
  HFONT again = make(22, 0, 400);
  EXPECT_EQ(height(again), 22);
  EXPECT_EQ(GetFontTextExtent(again, "Hello", 5).cx, width);
  DeleteObject(again);
  DeleteObject(bold);
  DeleteObject(wider);
}

TEST(GdiFont, StockFontsAreSharedAndNeverFreed) {
  HGDIOBJ a = GetStockObject(SYSTEM_FONT);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetStockObject(0), nullptr);  // a brush index, no font
  DeleteObject(a);
  TEXTMETRICA tm;
  GetFontMetrics(static_cast<HFONT>(a), &tm);
  EXPECT_EQ(tm.tmHeight, 16);
}

TEST(GdiFont, Cp949ConvertsHangulAndReplacesBadBytes) {
  const char hangul[] = "\xC7\xD1\xB1\xDB";  // two syllables
  EXPECT_EQ(Cp949ToUtf32(hangul, 4), std::u32string(U"\uD55C\uAE00"));
  EXPECT_EQ(Cp949ToUtf32("A\xC7", 2), std::u32string(U"A?"));  // cut-off lead byte
  EXPECT_EQ(Cp949ToUtf32(nullptr, 3), std::u32string());
}

// Text drawn into an image lands inside its cell, in the text colour, over
// an opaque background of the background colour.
TEST(GdiDC, LatinAndHangulTextInTheirBoxes) {
  struct Case {
    const char* text;
    int length;
  } cases[] = {{"Quarn", 5}, {"\xC7\xD1\xB1\xDB", 4}};
  for (const Case& c : cases) {
    Canvas cv(200, 40);
    CGdiDC dc(cv.px.data(), cv.w, cv.h, cv.w);
    HFONT f = CreateFontA(20, 0, 0, 0, 400, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0x30, nullptr);
    dc.SelectObject(f);
    dc.SetBkColor(0);
    dc.SetTextColor(0x0000FF);  // red as COLORREF
    SIZE s;
    dc.GetTextExtentPoint32A(c.text, c.length, &s);
    ASSERT_TRUE(dc.TextOutA(10, 5, c.text, c.length));
    const std::uint32_t red = 0xFF0000;
    int inside = cv.Count(red, 10, 5, 10 + s.cx, 5 + s.cy);
    EXPECT_GT(inside, 20) << c.text;
    EXPECT_EQ(cv.Count(red, 0, 0, cv.w, cv.h), inside) << "ink outside the text cell";
    // The rest of the cell is background black, outside it is untouched.
    EXPECT_EQ(cv.Count(0, 10, 5, 10 + s.cx, 5 + s.cy) + inside, s.cx * s.cy);
    EXPECT_EQ(cv.Count(0x123456, 0, 0, cv.w, cv.h), cv.w * cv.h - s.cx * s.cy);
    DeleteObject(f);
  }
}

TEST(GdiDC, TextPastTheEdgesIsCut) {
  Canvas cv(30, 10);
  CGdiDC dc(cv.px.data(), cv.w, cv.h, cv.w);
  HFONT f = CreateFontA(40, 0, 0, 0, 700, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0x30, nullptr);
  dc.SelectObject(f);
  dc.SetTextColor(0xFFFFFF);
  EXPECT_TRUE(dc.TextOutA(-15, -20, "WWWWWWWW", 8));
  EXPECT_TRUE(dc.TextOutA(25, 5, "WWWWWWWW", 8));
  EXPECT_GT(cv.Count(0xFFFFFF, 0, 0, cv.w, cv.h), 0);
  DeleteObject(f);
}

}  // namespace
