// EDIT (double-byte text, caret, composition, number style), LIST and
// SLIDER.
#include "gui/framework/edit.h"
#include "gui/framework/list.h"
#include "gui/framework/slider.h"
#include "tests/gui/gui_fixture.h"

namespace {

void Type(CGUI_Edit& e, const std::string& bytes) {
  for (char c : bytes) e.OnChar(c);
}

std::string Text(CGUI_Edit& e) {
  std::string t;
  e.GetText(t);
  return t;
}

const std::string kGa = "\xB0\xA1";  // a Hangul syllable in CP949
const std::string kAsciiTrail = "\x81\x41";  // a CP949 character whose trail byte is below 128

TEST(GuiEdit, MaximumLengthLimitsTypingButNotSetCaption) {
  CGUI_Edit e;
  e.SetMaxLength(4);
  Type(e, "abcde");
  EXPECT_EQ(Text(e), "abcd");
  e.SetCaption("sixsix");
  EXPECT_EQ(Text(e), "sixsix");
  // A double-byte character with one byte left: the lead byte alone gets in.
  e.SetCaption("abc");
  Type(e, kGa);
  EXPECT_EQ(Text(e), "abc\xB0");
  // Control bytes are ignored.
  e.SetCaption("");
  Type(e, "\t\x1F" "a");
  EXPECT_EQ(Text(e), "a");
}

TEST(GuiEdit, CaretStepsAndDeletesWholeDoubleByteCharacters) {
  CGUI_Edit e;
  e.SetCaption("a" + kGa + kAsciiTrail + "b");
  EXPECT_EQ(e.GetCaret(), 6);
  e.OnKeyDown(37);  // Left over b
  EXPECT_EQ(e.GetCaret(), 5);
  e.OnKeyDown(37);  // Left over a character whose trail byte is below 128
  EXPECT_EQ(e.GetCaret(), 3);
  e.OnKeyDown(37);
  EXPECT_EQ(e.GetCaret(), 1);
  e.OnKeyDown(39);  // Right over the syllable
  EXPECT_EQ(e.GetCaret(), 3);
  e.OnKeyDown(8);  // Backspace removes both bytes
  EXPECT_EQ(Text(e), "a" + kAsciiTrail + "b");
  EXPECT_EQ(e.GetCaret(), 1);
  e.OnKeyDown(46);  // Delete removes the next character whole
  EXPECT_EQ(Text(e), "ab");
  e.OnKeyDown(35);  // End
  EXPECT_EQ(e.GetCaret(), 2);
  e.OnKeyDown(36);  // Home
  EXPECT_EQ(e.GetCaret(), 0);
  // A lone byte of 128 or above at the end goes as one byte.
  e.SetCaption("ab\xB0");
  e.OnKeyDown(8);
  EXPECT_EQ(Text(e), "ab");
  // The caret setter clamps.
  e.SetCaption("abc");
  e.SetCaret(5);
  EXPECT_EQ(e.GetCaret(), 3);
  e.SetCaret(-7);
  EXPECT_EQ(e.GetCaret(), 0);
  // Typing at the caret inserts there.
  e.SetCaret(1);
  Type(e, kGa);
  EXPECT_EQ(Text(e), "a" + kGa + "bc");
  EXPECT_EQ(e.GetCaret(), 3);
}

TEST(GuiEdit, CompositionShowsAtTheCaretUntilItsResultArrives) {
  CGUI_Edit e;
  e.SetCaption("ab");
  e.SetCaret(1);
  e.OnComposition('\xB0', '\xA1');
  EXPECT_TRUE(e.IsComposing());
  EXPECT_EQ(Text(e), "a" + kGa + "b");
  e.OnComposition('\xB0', '\xA2');  // the character being composed changes
  EXPECT_EQ(Text(e), "a\xB0\xA2" "b");
  e.OnComposition(0, 0);  // composed: the result comes as characters
  EXPECT_FALSE(e.IsComposing());
  EXPECT_EQ(Text(e), "ab");
  Type(e, "\xB0\xA2");
  EXPECT_EQ(Text(e), "a\xB0\xA2" "b");
  EXPECT_EQ(e.GetCaret(), 3);
}

TEST(GuiEdit, NumberStyleTakesDigitsAndClampsOnKillFocus) {
  CGUI_Edit e;
  e.SetNumberStyle(true);
  e.SetMinValue(0);
  e.SetMaxValue(99);
  EXPECT_EQ(e.GetMaxLength(), 2);
  Type(e, "x");
  EXPECT_EQ(Text(e), "");
  Type(e, "07");
  EXPECT_EQ(Text(e), "7");
  e.SetCaption("150");
  e.OnKillFocus();
  EXPECT_EQ(Text(e), "99");
  int v = -1;
  e.SetCaption("");
  EXPECT_TRUE(e.GetValue(&v));
  EXPECT_EQ(v, 0);
  EXPECT_EQ(Text(e), "0");
  struct {
    int max, length;
  } digits[] = {{9999, 4}, {100, 3}, {9, 1}, {0, 1}, {-5, 1}};
  for (auto d : digits) {
    e.SetMaxValue(d.max);
    EXPECT_EQ(e.GetMaxLength(), d.length) << d.max;
  }
  CGUI_Edit plain;
  EXPECT_FALSE(plain.SetValue(3));
  EXPECT_FALSE(plain.GetValue(&v));
}

// A list of 10 lines with 4 visible rows.
struct TenLines : CGUI_List {
  int selChanges = 0;
  TenLines() {
    const float region[4] = {0.0f, 0.0f, 0.4f, 0.4f};
    SetRegion(region);
    SetNumVisibleLines(4);
    for (int i = 0; i < 10; ++i) AddLine("line " + std::to_string(i));
  }
  bool OnSelChange() override {
    ++selChanges;
    return true;
  }
};

TEST(GuiList, SelectionScrollsTheView) {
  TenLines l;
  EXPECT_FLOAT_EQ(l.GetLineHeight(), 0.1f);
  EXPECT_TRUE(l.SetCurSel(7));
  EXPECT_EQ(l.GetTopLine(), 6);
  EXPECT_TRUE(l.SetCurSel(2));
  EXPECT_EQ(l.GetTopLine(), 0);
  EXPECT_FALSE(l.SetCurSel(10));
  EXPECT_EQ(l.GetCurSel(), 2);
  EXPECT_TRUE(l.SetCurSel(-1));
  EXPECT_EQ(l.GetTopLine(), 6);
  EXPECT_EQ(l.selChanges, 3);
  EXPECT_TRUE(l.SetCurSel(-1));
  EXPECT_EQ(l.selChanges, 3);  // no change, no call
}

TEST(GuiList, AddAndDeleteAroundTheSelection) {
  TenLines l;
  l.SetCurSel(3);
  EXPECT_EQ(l.AddLine("new"), 3);
  std::string t;
  l.GetLineText(3, t);
  EXPECT_EQ(t, "new");
  EXPECT_EQ(l.GetCurSel(), 3);
  EXPECT_TRUE(l.DeleteLine(1));
  EXPECT_EQ(l.GetCurSel(), 0);
  EXPECT_FALSE(l.DeleteLine(10));
  EXPECT_TRUE(l.GetLineText(-1, t));
  EXPECT_EQ(t, "line 9");
  t = "kept";
  EXPECT_FALSE(l.GetLineText(10, t));
  EXPECT_EQ(t, "kept");
  unsigned v = 1;
  EXPECT_TRUE(l.SetLineData(-1, 0xFF00FF00));
  EXPECT_TRUE(l.GetLineData(9, &v));
  EXPECT_EQ(v, 0xFF00FF00u);
  EXPECT_FALSE(l.SetLineData(10, 1));
  EXPECT_FALSE(l.GetLineData(-2, &v));
}

TEST(GuiList, KeysAndMouseSelect) {
  TenLines l;
  l.SetCurSel(0);
  l.OnKeyDown(38);  // Up at the first line
  EXPECT_EQ(l.GetCurSel(), 0);
  l.OnKeyDown(40);
  EXPECT_EQ(l.GetCurSel(), 1);
  l.OnKeyDown(34);  // Page Down
  EXPECT_EQ(l.GetTopLine(), 4);
  EXPECT_EQ(l.GetCurSel(), 4);
  l.OnKeyDown(34);
  l.OnKeyDown(34);
  EXPECT_EQ(l.GetCurSel(), 9);
  l.OnKeyDown(40);  // Down at the last line
  EXPECT_EQ(l.GetCurSel(), 9);
  l.OnKeyDown(33);  // Page Up
  EXPECT_EQ(l.GetTopLine(), 2);
  EXPECT_EQ(l.GetCurSel(), 2);
  const float row2[2] = {0.1f, 0.25f};
  l.OnMouseMove(row2);
  EXPECT_EQ(l.GetHoverLine(), 2);
  l.OnLButtonDown();
  EXPECT_EQ(l.GetCurSel(), 4);
  l.OnMouseLeave();
  EXPECT_EQ(l.GetHoverLine(), -1);
}

TEST(GuiList, DrawsTheVisibleRows) {
  struct Rows : TenLines {
    std::vector<std::string> rows;
    bool DrawLine(int line, const float rect[4], bool selected, bool hovered) override {
      rows.push_back(std::to_string(line) + "@" + std::to_string(static_cast<int>(rect[1] * 100 + 0.5f)) +
                     (selected ? "s" : "") + (hovered ? "h" : ""));
      return true;
    }
  } l;
  l.SetTopLine(7);
  l.SetCurSel(8);
  l.SetHoverLine(0);
  EXPECT_TRUE(l.OnDraw());
  EXPECT_EQ(l.rows, (std::vector<std::string>{"6@0h", "7@10", "8@20s", "9@30"}));
}

TEST(GuiSlider, ClicksPickTheValueUnderTheMouse) {
  CGUI_Slider s;
  const float region[4] = {0.2f, 0.0f, 0.5f, 0.1f};
  s.SetRegion(region);
  s.SetHorizontal(true);
  s.SetMin(0);
  s.SetMax(4);
  EXPECT_TRUE(s.Create());
  EXPECT_EQ(s.GetPos(), 0);
  EXPECT_FLOAT_EQ(s.GetRatio(), 0.05f);
  struct {
    float at;
    int pos;
  } clicks[] = {{0.3f, 1}, {1.0f, 4}, {0.0f, 0}, {0.99f, 4}, {-1.0f, 0}};
  for (auto c : clicks) {
    const float p[2] = {0.2f + c.at * 0.5f, 0.05f};
    s.OnMouseMove(p);
    s.OnLButtonUp();
    EXPECT_EQ(s.GetPos(), c.pos) << c.at;
  }
  s.SetPos(100);
  EXPECT_EQ(s.GetPos(), 4);
  s.Destroy();
  s.Create();
  EXPECT_EQ(s.GetPos(), 0);  // back to the minimum at every create
}

}  // namespace
