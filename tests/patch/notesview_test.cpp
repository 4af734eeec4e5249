// The release-notes view, headless: lines and their splitting, the scroll
// rules, and what the canvas shows (saved as a screenshot).
#include "patch/notesview.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/patch/patchtestutil.h"
#include "tests/pngfile.h"

using namespace patchtest;

namespace {

// A PNG of the 5-5-5 canvas for build/screenshots/.
void SavePng(const CTextCanvas& c, const std::string& path) {
  std::system(("mkdir -p '" + std::string(std::getenv("QUARN_BIN_DIR")) + "/../screenshots'").c_str());
  auto widen = [](unsigned v) { return (v & 31) * 255 / 31; };
  testpng::WriteRgb(c.GetWidth(), c.GetHeight(),
                    [&](int x, int y) {
                      unsigned p = c.GetPixels()[y * c.GetWidth() + x];
                      return std::uint32_t(widen(p >> 10) << 16 | widen(p >> 5) << 8 | widen(p));
                    },
                    path);
}

// Rows of the canvas that hold text pixels (not the light blue).
int TextPixelsInRows(const CTextCanvas& c, int top, int bottom) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, c.GetHeight()); ++y)
    for (int x = 0; x < c.GetWidth(); ++x) n += c.GetPixels()[y * c.GetWidth() + x] != 0x9E9E;
  return n;
}

TEST(PatchNotesView, LinesAreSplitAndKept) {
  std::string d = FreshDir("notes");
  WriteFileBytes(d + "/patch.txt", "Heading\r\n" + std::string(250, 'x') + "\n" + std::string(199, 'y') + "\nlast");
  CPatchNotesView v;
  v.LoadLines(d + "/patch.txt");
  ASSERT_EQ(v.GetLineCount(), 5);
  EXPECT_STREQ(v.GetLine(0)->text, "Heading");
  EXPECT_EQ(std::string(v.GetLine(1)->text), std::string(199, 'x'));
  EXPECT_EQ(std::string(v.GetLine(2)->text), std::string(51, 'x'));
  EXPECT_EQ(std::string(v.GetLine(3)->text), std::string(199, 'y'));
  EXPECT_STREQ(v.GetLine(4)->text, "last");  // no line end: every character kept
  EXPECT_EQ(v.GetLine(5), nullptr);
  v.LoadLines(d + "/missing.txt");
  EXPECT_EQ(v.GetLineCount(), 0);
}

TEST(PatchNotesView, ScrollRanges) {
  CPatchNotesView v;
  for (int i = 0; i < 40; ++i) v.AppendLine(CTextLine{});
  EXPECT_EQ(v.Last(), 24);
  struct Step {
    CPatchNotesView::EScroll code;
    int position;
    int top;
  } steps[] = {
      {CPatchNotesView::LINE_UP, 0, 0},        {CPatchNotesView::LINE_DOWN, 0, 1},
      {CPatchNotesView::THUMB_TRACK, 22, 22},  {CPatchNotesView::PAGE_DOWN, 0, 24},
      {CPatchNotesView::LINE_DOWN, 0, 24},     {CPatchNotesView::PAGE_UP, 0, 19},
      {CPatchNotesView::OTHER, 3, 19},         {CPatchNotesView::THUMB_POSITION, 2, 2},
      {CPatchNotesView::PAGE_UP, 0, 0},        {CPatchNotesView::THUMB_TRACK, -5, 0},
  };
  for (const Step& s : steps) {
    v.OnVScroll(s.code, s.position);
    EXPECT_EQ(v.GetTopLine(), s.top) << s.code << " " << s.position;
  }
  // The wheel: one line per message; less than a notch upward moves down.
  v.OnMouseWheel(-120);
  EXPECT_EQ(v.GetTopLine(), 1);
  v.OnMouseWheel(240);
  EXPECT_EQ(v.GetTopLine(), 0);
  v.OnMouseWheel(60);
  EXPECT_EQ(v.GetTopLine(), 1);
  // Sixteen lines or fewer: nothing scrolls.
  CPatchNotesView small;
  for (int i = 0; i < 16; ++i) small.AppendLine(CTextLine{});
  small.OnVScroll(CPatchNotesView::PAGE_DOWN, 0);
  small.OnMouseWheel(-120);
  EXPECT_EQ(small.GetTopLine(), 0);
}

TEST(PatchNotesView, CanvasShowsBoldHeadingThenNormalLines) {
  std::string d = FreshDir("notescanvas");
  std::string text = "QUARN 1.1020 patch notes\n";
  for (int i = 1; i < 30; ++i) text += "line " + std::to_string(i) + " of the notes\n";
  WriteFileBytes(d + "/patch.txt", text);
  CPatchNotesView v;
  ASSERT_TRUE(v.Create(486, 280, d + "/patch.txt"));
  v.OnPaint();
  const CTextCanvas& c = v.GetCanvas();
  std::string shots = std::string(std::getenv("QUARN_BIN_DIR")) + "/../screenshots";
  SavePng(c, shots + "/patch_notes_top.png");
  // Light blue where there is no text, dark grey text in the first rows.
  EXPECT_EQ(c.GetPixels()[(c.GetHeight() - 1) * c.GetWidth() + c.GetWidth() - 1], 0x9E9E);
  EXPECT_GT(TextPixelsInRows(c, 5, 19), 50);
  bool grey = false;
  for (int i = 0; i < c.GetWidth() * 20; ++i) grey |= c.GetPixels()[i] == ((50 >> 3) << 10 | (50 >> 3) << 5 | (50 >> 3));
  EXPECT_TRUE(grey);
  // The first row band is the first line in the heading font...
  auto sameBand = [](const CTextCanvas& x, const CTextCanvas& y) {
    for (int i = 0; i < x.GetWidth() * 19; ++i)
      if (x.GetPixels()[i] != y.GetPixels()[i]) return false;
    return true;
  };
  CTextCanvas heading, normal;
  ASSERT_EQ(heading.Create(486, 280, 16), 1);
  ASSERT_EQ(normal.Create(486, 280, 16), 1);
  heading.Clear(0x9E);
  heading.SelectHeadingFont();
  heading.DrawText(5, 5, "QUARN 1.1020 patch notes", 0x323232);
  normal.Clear(0x9E);
  normal.SelectNormalFont();
  normal.DrawText(5, 5, "QUARN 1.1020 patch notes", 0x323232);
  ASSERT_FALSE(sameBand(heading, normal));
  EXPECT_TRUE(sameBand(c, heading));
  // ...and after scrolling one line down the top line is drawn normally.
  v.OnVScroll(CPatchNotesView::LINE_DOWN, 0);
  v.OnPaint();
  SavePng(c, shots + "/patch_notes_scrolled.png");
  normal.Clear(0x9E);
  normal.DrawText(5, 5, "line 1 of the notes", 0x323232);
  EXPECT_TRUE(sameBand(c, normal));
  // Below the canvas nothing is drawn.
  normal.Clear(0x9E);
  normal.DrawText(5, 281, "x", 0x323232);
  EXPECT_EQ(TextPixelsInRows(normal, 0, 280), 0);
  // Without the file the view is an empty light-blue area.
  CPatchNotesView empty;
  ASSERT_TRUE(empty.Create(100, 50, d + "/none.txt"));
  empty.OnPaint();
  EXPECT_EQ(TextPixelsInRows(empty.GetCanvas(), 0, 50), 0);
  EXPECT_LE(empty.Last(), 0);
}

}  // namespace
