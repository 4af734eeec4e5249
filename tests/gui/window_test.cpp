// The window base class: tree maintenance, the create/destroy protocol,
// regions and origins; STATIC's colour codes; alignment.
#include "tests/gui/gui_fixture.h"

namespace {

using gui_test::CRecorder;
using gui_test::Events;
using gui_test::GuiTest;

// A window sits in at most one parent's list. The second add to the same parent returns false and
// leaves the count at 1, while the add to b first takes c out of a's list and then resets its
// parent pointer.
TEST(GuiWindow, AddChildMovesAWindowAndRefusesADuplicate) {
  CGUI_Window a("DIALOG"), b("DIALOG");
  auto* c = new CGUI_Window("CONTROL");
  EXPECT_TRUE(a.AddChild(c));
  EXPECT_FALSE(a.AddChild(c));
  EXPECT_EQ(a.Children().size(), 1u);
  EXPECT_TRUE(b.AddChild(c));
  EXPECT_TRUE(a.Children().empty());
  EXPECT_EQ(c->GetParent(), &b);
  // Deleting a child that is still in a list unlinks it first.
  delete c;
  EXPECT_TRUE(b.Children().empty());
}

// A window's origin is its parent's origin plus the offset in the parent's region, and its own
// region plays no part. So child, whose region starts at 0.1, still reports 0.3 and 0.4, the
// corner of the dialog.
TEST(GuiWindow, SetRegionPlacesDirectChildrenOnly) {
  CGUI_Window dialog("DIALOG");
  auto* child = new CGUI_Window("CONTROL");
  auto* grandchild = new CGUI_Window("CONTROL");
  const float childRegion[4] = {0.1f, 0.1f, 0.2f, 0.2f};
  child->SetRegion(childRegion);
  dialog.AddChild(child);
  child->AddChild(grandchild);
  const float region[4] = {0.3f, 0.4f, 0.5f, 0.5f};
  dialog.SetRegion(region);
  float o[2];
  child->GetOrigin(o);
  EXPECT_FLOAT_EQ(o[0], 0.3f);
  EXPECT_FLOAT_EQ(o[1], 0.4f);
  grandchild->GetOrigin(o);
  EXPECT_FLOAT_EQ(o[0], 0.1f);  // placed when it was added, not moved since
  // For grandchild the sums after this are 0.3 + 0.1 = 0.4 and 0.4 + 0.1 = 0.5, the dialog's
  // corner plus child's offset.
  EXPECT_TRUE(dialog.Create());  // every create re-applies the regions down the tree
  grandchild->GetOrigin(o);
  EXPECT_FLOAT_EQ(o[0], 0.4f);
  EXPECT_FLOAT_EQ(o[1], 0.5f);
  dialog.Destroy();
}

TEST_F(GuiTest, DestroyAndCreateKeepTheStoredFlags) {
  ASSERT_TRUE(Load("DIALOG \"\" D1 0.0, 0.0, 1.0, 1.0 BEGIN\n"
                   " CUSTOM \"\" SHOWN 0.0, 0.0, 0.1, 0.1\n CUSTOM \"\" HIDDEN WF_HIDE|WF_NOHITTEST 0.0, 0.0, 0.1, 0.1\nEND"));
  // The second round is the real check: it passes only if destroying the dialog left the flags
  // from the script as they were, so that the next create can apply them again.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(GUI_CreateDialog("D1"));
    EXPECT_FALSE(Control("D1", "SHOWN")->IsHidden());
    EXPECT_TRUE(Control("D1", "HIDDEN")->IsHidden());
    EXPECT_FALSE(Control("D1", "HIDDEN")->IsHitTest());
    ASSERT_TRUE(GUI_DestroyDialog("D1"));
    EXPECT_FALSE(Control("D1", "SHOWN")->IsCreated());
    // Not created and hidden are separate states; a destroyed control does not count as hidden.
    EXPECT_FALSE(Control("D1", "SHOWN")->IsHidden());
  }
}

TEST_F(GuiTest, AFailingControlLeavesTheDialogAttachedButNotCreated) {
  // The cast below is valid only if C3 really is a CRecorder, so the class is set to record before
  // the script that builds C3 is loaded.
  Record("CUSTOM", "C3");
  ASSERT_TRUE(Load("DIALOG \"\" D1 0.0, 0.0, 1.0, 1.0 BEGIN\n"
                   " CUSTOM \"\" C1 0.0, 0.0, 0.1, 0.1\n CUSTOM \"\" C2 0.0, 0.0, 0.1, 0.1\n"
                   " CUSTOM \"\" C3 0.0, 0.0, 0.1, 0.1\n CUSTOM \"\" C4 0.0, 0.0, 0.1, 0.1\nEND"));
  static_cast<CRecorder<CGUI_Control>*>(Control("D1", "C3"))->failOn = "create";
  // Controls are created in script order and the first failure stops the walk: C1 and C2 stay
  // created, and C4 is never reached.
  EXPECT_FALSE(GUI_CreateDialog("D1"));
  EXPECT_FALSE(Dialog("D1")->IsCreated());
  EXPECT_TRUE(Control("D1", "C1")->IsCreated());
  EXPECT_TRUE(Control("D1", "C2")->IsCreated());
  EXPECT_FALSE(Control("D1", "C4")->IsCreated());
  EXPECT_EQ(Dialog("D1")->GetParent(), CGUI_Root::GetWindow());
}

// The failed dialog stays in the root's tree, so the mouse can hover it and a
// click can focus it; releasing the set deletes it, and the root must not
// keep naming it.
TEST_F(GuiTest, AFailedDialogIsForgottenWhenTheSetIsReleased) {
  Record("CUSTOM", "C2");
  ASSERT_TRUE(Load("DIALOG \"\" D1 0.0, 0.0, 1.0, 1.0 BEGIN\n"
                   " CUSTOM \"\" C1 0.0, 0.0, 0.1, 0.1\n CUSTOM \"\" C2 0.0, 0.0, 0.1, 0.1\nEND"));
  static_cast<CRecorder<CGUI_Control>*>(Control("D1", "C2"))->failOn = "create";
  ASSERT_FALSE(GUI_CreateDialog("D1"));
  Click(0.5f, 0.5f);  // on the dialog, away from its controls
  // These two are asserted because the null checks after the release prove nothing unless the root
  // held the dialog beforehand.
  ASSERT_EQ(CGUI_Root::GetHover(), Dialog("D1"));
  ASSERT_EQ(CGUI_Root::GetFocus(), Dialog("D1"));
  GUI_ReleaseDialogSet();
  EXPECT_EQ(CGUI_Root::GetHover(), nullptr);
  EXPECT_EQ(CGUI_Root::GetFocus(), nullptr);
  // Input after the release reaches nothing (a dangling focus would be called).
  GUI_KeyDown(65);
  GUI_Char('a');
  GUI_LButtonDown();
  GUI_Update();
  EXPECT_EQ(CGUI_Root::GetFocus(), nullptr);
}

// Each pair is a colour and the position in the shown text where it starts. The list opens with
// {0, 0} even when a code comes first: in the RED case colour 2 also starts at 0, and #r returns
// to colour 0 at 3. A list holds eight runs at most, so the codes before h and i are stripped but
// add none.
TEST(GuiStatic, ColourCodesBecomeRuns) {
  struct Case {
    const char* text;
    const char* shown;
    std::vector<std::pair<int, int>> runs;
  } cases[] = {
      {"#c 02 RED#r  rest", "RED rest", {{0, 0}, {2, 0}, {0, 3}}},
      {"end#", "end#", {{0, 0}}},
      {"end##", "end#", {{0, 0}}},
      {"a##b", "a##b", {{0, 0}}},
      {"#c 2 x", "#c 2 x", {{0, 0}}},
      {"#c 12", "#c 12", {{0, 0}}},
      {"#c 01 a#c 02 b#c 03 c#c 04 d#c 05 e#c 06 f#c 07 g#c 08 h#c 09 i", "abcdefghi",
       {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CGUI_Static s;
    s.SetCaption(c.text);
    EXPECT_EQ(s.CaptionRef(), c.shown);
    ASSERT_EQ(s.GetNumColorRuns(), static_cast<int>(c.runs.size()));
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(s.GetColorRun(static_cast<int>(i))->byColor, c.runs[i].first);
      EXPECT_EQ(s.GetColorRun(static_cast<int>(i))->nPosition, c.runs[i].second);
    }
    // The index one past the last run gives null.
    EXPECT_EQ(s.GetColorRun(static_cast<int>(c.runs.size())), nullptr);
  }
}

// An axis without a bit gets its default, so 4 becomes 4 | 8 = 12 and 32 becomes 32 | 1 = 33. The
// region's corner is the anchor: with width 0.2, centring gives x = 0.5 - 0.1 = 0.4 and right
// alignment 0.5 - 0.2 = 0.3.
TEST(GuiControl, AlignmentAnchorsTheRectangle) {
  struct Case {
    unsigned align;
    unsigned expectBits;
    float x0, y0;
  } cases[] = {
      {0, 9, 0.5f, 0.5f},      // the default, LEFT | TOP
      {4, 12, 0.4f, 0.5f},     // HCENTER keeps TOP
      {6, 14, 0.3f, 0.5f},     // both horizontal bits behave as RIGHT
      {32, 33, 0.5f, 0.45f},   // VCENTER replaces TOP
      {2 | 16, 18, 0.3f, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    CGUI_Control ctl;
    const float region[4] = {0.5f, 0.5f, 0.2f, 0.1f};
    ctl.SetRegion(region);
    // For 0 the setter is not called, so that case reads the alignment of a fresh control.
    if (c.align) ctl.SetAlign(c.align);
    EXPECT_EQ(ctl.GetAlign(), c.expectBits);
    float pos[2];
    ctl.GetAlignedPos(pos, true);
    EXPECT_NEAR(pos[0], c.x0, 1e-6);
    EXPECT_NEAR(pos[1], c.y0, 1e-6);
    // The hit test uses the aligned rectangle and includes its far corner; 0.0001 beyond the right
    // edge already misses.
    const float inside[2] = {c.x0 + 0.2f, c.y0 + 0.1f}, outside[2] = {c.x0 + 0.2001f, c.y0};
    EXPECT_TRUE(ctl.HitTest(inside));
    EXPECT_FALSE(ctl.HitTest(outside));
  }
}

// The parent here is a PUSHBUTTON, not a dialog, and the call still reports success.
TEST(GuiControl, TabStopOutsideADialogOnlyStoresTheFlag) {
  CGUI_Window parent("PUSHBUTTON");
  auto* c = new CGUI_Control;
  parent.AddChild(c);
  EXPECT_TRUE(c->SetTabStop(true));
  EXPECT_TRUE(c->IsTabStop());
}

TEST(GuiControl, ParamListsAreDeepCopies) {
  CGUI_Control c;
  {
    // The inner scope destroys line before the values are read, so a control that had kept
    // pointers into it would read freed memory.
    CGUI_ParamList line;
    line.Append(CGUI_Param::NewString("abc"));
    line.Append(CGUI_Param::NewInteger(3));
    c.AddParamList(&line);
  }
  // A null list is ignored and adds no entry, so the count stays at 1.
  c.AddParamList(nullptr);
  ASSERT_EQ(c.GetNumParamLists(), 1);
  EXPECT_STREQ(c.GetParamList(0)->Get(0)->GetString(), "abc");
  EXPECT_EQ(c.GetParamList(0)->Get(1)->GetInteger(), 3);
  EXPECT_EQ(c.GetParamList(1), nullptr);
  EXPECT_EQ(c.GetParamList(-1), nullptr);
}

}  // namespace
