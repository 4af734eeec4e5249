// The input queue and the dispatch through the root window: capacity and
// reset of a full queue, routing of keys, characters and composition, hover,
// focus, Tab order, mouse buttons.
#include "gui/framework/edit.h"
#include "gui/framework/inputqueue.h"
#include "tests/gui/gui_fixture.h"

namespace {

using gui_test::CRecorder;
using gui_test::Events;
using gui_test::GuiTest;

using Calls = std::vector<std::string>;

TEST(GuiInputQueue, HoldsAtMost1023WordsAndAFullQueueEmptiesOnTheNextWord) {
  CGUI_InputQueue q;
  std::uint32_t w;
  for (std::uint32_t i = 0; i < 1023; ++i) q.Put(i);
  EXPECT_EQ(q.GetCount(), 1023u);
  for (std::uint32_t i = 0; i < 1023; ++i) {
    ASSERT_TRUE(q.Get(&w));
    ASSERT_EQ(w, i);
  }
  EXPECT_FALSE(q.Get(&w));
  // Wrapped around the end of the ring: still in order.
  for (std::uint32_t i = 0; i < 10; ++i) q.Put(100 + i);
  for (std::uint32_t i = 0; i < 10; ++i) {
    ASSERT_TRUE(q.Get(&w));
    EXPECT_EQ(w, 100 + i);
  }
  q.Flush();
  for (std::uint32_t i = 0; i < 1024; ++i) q.Put(i);
  EXPECT_EQ(q.GetCount(), 1u);
  ASSERT_TRUE(q.Get(&w));
  EXPECT_EQ(w, 1023u);
  EXPECT_FALSE(q.Get(&w));
}

class GuiDispatch : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Record("CUSTOM", "AA");
    Record("CUSTOM", "BB");
    Record("CUSTOM", "CC");
    Record<CGUI_Dialog>("DIALOG", "D1");
    Record<CGUI_Dialog>("DIALOG", "D2");
    ASSERT_TRUE(Load(
        "DIALOG \"\" D1 0.0, 0.0, 0.5, 0.5 BEGIN\n"
        "  CUSTOM \"\" AA CF_TABSTOP 0.0, 0.0, 0.2, 0.2\n"
        "  CUSTOM \"\" BB 0.2, 0.0, 0.2, 0.2\n"
        "  CUSTOM \"\" CC CF_TABSTOP 0.0, 0.3, 0.2, 0.2\n"
        "  CUSTOM \"\" OUTSIDE 0.45, 0.0, 0.2, 0.2\n"
        "END\n"
        "DIALOG \"\" D2 0.1, 0.1, 0.5, 0.5 BEGIN END\n"))
        << GUI_GetScriptError();
  }
  // Events without the update and draw passes.
  static Calls Handled() {
    Calls out;
    for (const std::string& e : Events())
      if (e.find(":update") == std::string::npos && e.find(":draw") == std::string::npos) out.push_back(e);
    Events().clear();
    return out;
  }
};

TEST_F(GuiDispatch, QueuedWordsReachTheFocusWindowInOrder) {
  ASSERT_TRUE(GUI_CreateDialog("D1"));
  CGUI_Root::SetFocus(Control("D1", "AA"));
  Handled();
  GUI_KeyDown(65);
  GUI_Char('x');
  GUI_Char(static_cast<char>(0xB0));
  GUI_CompositionChar(static_cast<char>(0xB0), static_cast<char>(0xA1));
  GUI_CompositionChar(0, 0);
  GUI_Update();
  EXPECT_EQ(Handled(), (Calls{"AA:key 65", "AA:char 120", "AA:char 176", "AA:comp 176 161", "AA:comp 0 0"}));

  // The queued words themselves: type 1, lead byte in bits 24-31, trail byte
  // in bits 16-23; a trail byte with its top bit set stays out of the lead's
  // bits (the bytes as the game program passes them, from its 16-bit code).
  struct Case {
    unsigned code;
    std::uint32_t word;
  } cases[] = {{0xB0A1, 0xB0A10001u}, {0x81FF, 0x81FF0001u}, {0x00FF, 0x00FF0001u}, {0xFF00, 0xFF000001u}};
  for (const Case& c : cases) {
    GUI_CompositionChar(static_cast<char>(static_cast<unsigned char>(c.code >> 8)),
                        static_cast<char>(static_cast<unsigned char>(c.code & 0xFF)));
    std::uint32_t word = 0;
    ASSERT_TRUE(GUI_State().Queue.Get(&word));
    EXPECT_EQ(word, c.word) << std::hex << c.code;
  }
  GUI_CompositionChar(static_cast<char>(0xB0), static_cast<char>(0xA1));
  // Mouse words without a button bit, and unknown types, do nothing.
  GUI_State().Queue.Put(GUI_EVENT_MOUSE);
  GUI_State().Queue.Put(0);
  GUI_State().Queue.Put(5 | 65u << 16);
  GUI_Update();
  EXPECT_EQ(Handled(), (Calls{"AA:comp 176 161"}));

  // Flushed words are gone, but the update pass still runs.
  GUI_KeyDown(66);
  GUI_FlushInput();
  Events().clear();
  GUI_Update();
  EXPECT_NE(std::find(Events().begin(), Events().end(), "AA:update"), Events().end());
  EXPECT_EQ(Handled(), Calls{});
}

TEST_F(GuiDispatch, AFullQueueDeliversOnlyTheWordThatOverflowedIt) {
  ASSERT_TRUE(GUI_CreateDialog("D1"));
  CGUI_Root::SetFocus(Control("D1", "BB"));
  Handled();
  for (int i = 0; i < 1023; ++i) GUI_KeyDown(1000 + i);
  GUI_Update();
  Calls got = Handled();
  ASSERT_EQ(got.size(), 1023u);
  EXPECT_EQ(got.front(), "BB:key 1000");
  EXPECT_EQ(got.back(), "BB:key 2022");
  for (int i = 0; i < 1024; ++i) GUI_KeyDown(1000 + i);
  GUI_Update();
  EXPECT_EQ(Handled(), (Calls{"BB:key 2023"}));
}

TEST_F(GuiDispatch, HoverEnterLeaveAndClicks) {
  ASSERT_TRUE(GUI_CreateDialog("D1"));
  Handled();
  MoveTo(0.1f, 0.1f);
  MoveTo(0.3f, 0.1f);
  EXPECT_EQ(Handled(), (Calls{"AA:enter", "AA:move", "AA:leave", "BB:enter", "BB:move"}));
  // A control's rectangle outside its dialog is never hit.
  MoveTo(0.55f, 0.1f);
  EXPECT_EQ(Handled(), (Calls{"BB:leave"}));
  EXPECT_EQ(CGUI_Root::GetHover(), nullptr);

  // The press gives the focus; the release goes to the window under the
  // mouse at release time.
  MoveTo(0.1f, 0.1f);
  GUI_LButtonDown();
  GUI_Update();
  MoveTo(0.3f, 0.1f);
  GUI_LButtonUp();
  GUI_Update();
  EXPECT_EQ(Handled(), (Calls{"AA:enter", "AA:move", "AA:setfocus", "AA:down", "AA:leave", "BB:enter", "BB:move", "BB:up"}));
  // A click outside everything leaves the focus where it was.
  Click(0.9f, 0.9f);
  EXPECT_EQ(CGUI_Root::GetFocus(), Control("D1", "AA"));
}

TEST_F(GuiDispatch, ForegroundAndCreationOrderDecideTheHit) {
  ASSERT_TRUE(GUI_CreateDialog("D1"));
  ASSERT_TRUE(GUI_CreateDialog("D2"));
  const float both[2] = {0.15f, 0.15f};
  // Two normal dialogs: the one created first wins.
  EXPECT_EQ(CGUI_Root::HitTest(both), Control("D1", "AA"));
  Dialog("D2")->SetForeground(true);
  EXPECT_EQ(CGUI_Root::HitTest(both), Dialog("D2"));
  // A dialog without hit test lets the control under it be hit.
  Dialog("D2")->SetHitTest(false);
  EXPECT_EQ(CGUI_Root::HitTest(both), Control("D1", "AA"));
  // Exact edges hit; a little beyond does not.
  Dialog("D2")->SetForeground(false);
  const float edge[2] = {0.2f, 0.2f}, beyond[2] = {0.2f, 0.2001f};
  EXPECT_EQ(CGUI_Root::HitTest(edge), Control("D1", "AA"));
  EXPECT_EQ(CGUI_Root::HitTest(beyond), Dialog("D1"));
}

TEST_F(GuiDispatch, TabWalksTheTabStopsOfTheEnclosingDialog) {
  ASSERT_TRUE(GUI_CreateDialog("D1"));
  CGUI_Window* a = Control("D1", "AA");
  CGUI_Window* c = Control("D1", "CC");
  // No focus: Tab does nothing.
  GUI_KeyDown(9);
  GUI_Update();
  EXPECT_EQ(CGUI_Root::GetFocus(), nullptr);
  CGUI_Root::SetFocus(a);
  Handled();
  GUI_KeyDown(9);
  GUI_Update();
  EXPECT_EQ(CGUI_Root::GetFocus(), c);
  GUI_KeyDown(9);  // from the last to the first
  GUI_Update();
  EXPECT_EQ(CGUI_Root::GetFocus(), a);
  // Tab never reaches a key handler.
  EXPECT_EQ(Handled(), (Calls{"AA:killfocus", "CC:setfocus", "CC:killfocus", "AA:setfocus"}));
  // From a window that is no tab stop, and from the dialog itself: the first.
  for (CGUI_Window* from : {Control("D1", "BB"), Dialog("D1")}) {
    CGUI_Root::SetFocus(from);
    GUI_KeyDown(9);
    GUI_Update();
    EXPECT_EQ(CGUI_Root::GetFocus(), a);
  }
  // Re-creating keeps the order of the tab stops.
  ASSERT_TRUE(GUI_CreateDialog("D1"));
  EXPECT_EQ(static_cast<CGUI_Dialog*>(Dialog("D1"))->TabStops(), (std::vector<CGUI_Window*>{a, c}));
}

TEST_F(GuiDispatch, DestroyingTheFocusedDialogDropsTheFocus) {
  ASSERT_TRUE(GUI_CreateDialog("D1"));
  MoveTo(0.1f, 0.1f);
  CGUI_Root::SetFocus(Control("D1", "AA"));
  Handled();
  ASSERT_TRUE(GUI_DestroyDialog("D1"));
  // (A recorder notes a handler after the base handling it wraps.)
  EXPECT_EQ(Handled(), (Calls{"AA:killfocus", "AA:destroy", "BB:destroy", "CC:destroy", "D1:destroy"}));
  EXPECT_EQ(CGUI_Root::GetFocus(), nullptr);
  EXPECT_EQ(CGUI_Root::GetHover(), nullptr);
  GUI_KeyDown(65);
  GUI_Update();
  EXPECT_EQ(Handled(), Calls{});
}

TEST_F(GuiDispatch, AFailedUpdateEndsThePassAndExclusiveDialogsDrawAlone) {
  ASSERT_TRUE(GUI_CreateDialog("D1"));
  ASSERT_TRUE(GUI_CreateDialog("D2"));
  static_cast<CRecorder<CGUI_Dialog>*>(Dialog("D1"))->failOn = "update";
  Events().clear();
  GUI_Update();
  EXPECT_EQ(Events(), (Calls{"D1:update"}));

  Events().clear();
  GUI_Draw();
  // Parents before children, dialogs in creation order.
  EXPECT_EQ(Events(), (Calls{"D1:draw", "AA:draw", "BB:draw", "CC:draw", "D2:draw"}));
  Dialog("D2")->SetExclusive(true);
  Events().clear();
  GUI_Draw();
  EXPECT_EQ(Events(), (Calls{"D2:draw"}));
  // Foreground windows come in the second pass; hidden ones skip only
  // themselves.
  Dialog("D2")->SetExclusive(false);
  Control("D1", "AA")->SetForeground(true);
  Dialog("D1")->SetVisible(false, false);
  Events().clear();
  GUI_Draw();
  EXPECT_EQ(Events(), (Calls{"BB:draw", "CC:draw", "D2:draw", "AA:draw"}));
}

TEST_F(GuiTest, MouseToParentPassesButtonsUp) {
  Record("PUSHBUTTON", "PARENT");
  ASSERT_TRUE(Load("DIALOG \"\" D1 0.0, 0.0, 1.0, 1.0 BEGIN PUSHBUTTON \"\" PARENT 0.0, 0.0, 0.5, 0.5 END"));
  auto* parent = static_cast<CRecorder<CGUI_Control>*>(Control("D1", "PARENT"));
  auto* child = new CGUI_Custom;
  parent->AddChild(child);
  child->SetMouseToParent(true);
  EXPECT_TRUE(child->OnLButtonDown());
  parent->failOn = "down";
  EXPECT_FALSE(child->OnLButtonDown());
  EXPECT_EQ(Events(), (Calls{"PARENT:down", "PARENT:down"}));
}

}  // namespace

namespace {

// Typing into edits of a compiled dialog through the exported input calls,
// as the game program's message pump makes them.
TEST_F(GuiTest, TypedTextReachesTheFocusedEditWholeCharactersAtATime) {
  ASSERT_TRUE(Load("DIALOG \"\" LOGIN 0.0, 0.0, 1.0, 1.0 BEGIN\n"
                   "  EDIT \"\" IDC_NAME CF_TABSTOP 0.1, 0.1, 0.3, 0.05 PARAM \"SYSTEM\", 0.01, 0.023 PARAM \"null\"\n"
                   "  EDIT \"\" IDC_AGE CF_TABSTOP|ES_NUMBER 0.1, 0.2, 0.3, 0.05 PARAM \"SYSTEM\", 0.01, 0.023 "
                   "PARAM \"null\"\n"
                   "END"));
  ASSERT_TRUE(GUI_CreateDialog("LOGIN"));
  auto* name = static_cast<CGUI_Edit*>(Control("LOGIN", "IDC_NAME"));
  auto* age = static_cast<CGUI_Edit*>(Control("LOGIN", "IDC_AGE"));
  Click(0.2f, 0.12f);
  ASSERT_EQ(CGUI_Root::GetFocus(), name);
  GUI_Char('a');
  // A syllable being composed shows at the caret; the finished one arrives
  // as its two bytes.
  GUI_CompositionChar(static_cast<char>(0xB0), static_cast<char>(0xA1));
  GUI_Update();
  std::string text;
  name->GetText(text);
  EXPECT_EQ(text, "a\xB0\xA1");
  GUI_CompositionChar(0, 0);
  GUI_Char(static_cast<char>(0xB0));
  GUI_Char(static_cast<char>(0xA1));
  GUI_Char('b');
  GUI_KeyDown(37);  // Left over b
  GUI_KeyDown(37);  // Left over the syllable
  GUI_KeyDown(46);  // Delete it whole
  GUI_Update();
  name->GetText(text);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(name->GetCaret(), 1);
  // Tab to the number field: letters are refused, the value is clamped
  // when the focus leaves it.
  GUI_KeyDown(9);
  GUI_Char('x');
  GUI_Char('1');
  GUI_Char('2');
  GUI_Char('3');
  GUI_Char('4');
  GUI_Char('5');
  GUI_Update();
  EXPECT_EQ(CGUI_Root::GetFocus(), age);
  age->GetText(text);
  EXPECT_EQ(text, "12345");  // the length limit comes with SetMaxValue
  age->SetMaxValue(99);
  GUI_KeyDown(9);
  GUI_Update();
  EXPECT_EQ(CGUI_Root::GetFocus(), name);
  age->GetText(text);
  EXPECT_EQ(text, "99");
}

}  // namespace
