// The dialog functions and the dialog stack; the class registry.
#include "gui/framework/edit.h"
#include "tests/gui/gui_fixture.h"

namespace {

using gui_test::CClassWordFactory;
using gui_test::CRecorder;
using gui_test::Events;
using gui_test::GuiTest;
using Calls = std::vector<std::string>;

// Three empty dialogs, DA, DB and DC, that note their create and destroy calls. The tests drive
// them through the GUI functions and compare two strings: Created for what is up under the root,
// and Stack for what a step back would return to. The two can differ, so most tests check both.
class GuiStack : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The recorders are registered before Load because compiling a script already builds its
    // windows.
    for (const char* id : {"DA", "DB", "DC"}) Record<CGUI_Dialog>("DIALOG", id);
    ASSERT_TRUE(Load("DIALOG \"\" DA 0.0, 0.0, 1.0, 1.0 BEGIN END\n"
                     "DIALOG \"\" DB 0.0, 0.0, 1.0, 1.0 BEGIN END\n"
                     "DIALOG \"\" DC 0.0, 0.0, 1.0, 1.0 BEGIN END\n"));
  }
  // The created dialogs in the root's order, by their id's last letter.
  static std::string Created() {
    std::string ids;
    // A child of the root that is not created shows as its full id in brackets, so a leftover
    // window makes the comparison fail.
    for (CGUI_Window* w : CGUI_Root::GetWindow()->Children()) ids += w->IsCreated() ? w->IdRef().substr(1) : "(" + w->IdRef() + ")";
    return ids;
  }
  // The stack from the bottom; "-" for a marker.
  static std::string Stack() {
    std::string ids;
    // Popping works on a copy, so looking at the stack does not change it.
    CGUI_DialogStack copy = GUI_GetDialogStack();
    while (!copy.IsEmpty()) {
      CGUI_Window* w = copy.Pop();
      // Pop gives the top first, so each id is put in front: A, B and a marker read "AB-".
      ids = (w ? w->IdRef().substr(1) : std::string("-")) + ids;
    }
    return ids;
  }
};

TEST_F(GuiStack, NextAndPrevious) {
  EXPECT_TRUE(GUI_NextDialog("DA"));
  EXPECT_TRUE(GUI_NextDialog("DB"));
  EXPECT_EQ(Created(), "B");
  // Going back one pops B and creates A again; A itself stays on the stack.
  EXPECT_TRUE(GUI_PrevDialog(1, true));
  EXPECT_EQ(Created(), "A");
  EXPECT_EQ(Stack(), "A");

  EXPECT_TRUE(GUI_NextDialog("DB"));
  EXPECT_TRUE(GUI_NextDialog("DC"));
  EXPECT_TRUE(GUI_PrevDialog(2, true));
  EXPECT_EQ(Created(), "A");
  EXPECT_EQ(Stack(), "A");
  EXPECT_TRUE(GUI_NextDialog("DB"));
  EXPECT_TRUE(GUI_NextDialog("DC"));
  // With false the two dialogs are popped and C is destroyed, but A, now on top, is not created.
  EXPECT_TRUE(GUI_PrevDialog(2, false));
  EXPECT_EQ(Created(), "");
  EXPECT_EQ(Stack(), "A");
  // A count larger than the stack empties it and still succeeds.
  EXPECT_TRUE(GUI_PrevDialog(5, true));
  EXPECT_TRUE(GUI_PrevDialog(1, true));  // empty stack
  EXPECT_EQ(Stack(), "");
}

TEST_F(GuiStack, MarkersAndPump) {
  GUI_NextDialog("DA");
  GUI_NextDialog("DB");
  // A null id destroys the current dialog and pushes a marker in place of a next one.
  EXPECT_TRUE(GUI_NextDialog(nullptr));
  EXPECT_EQ(Created(), "");
  EXPECT_EQ(Stack(), "AB-");
  EXPECT_TRUE(GUI_PumpDialog());
  EXPECT_EQ(Stack(), "AB-");
  // The step back pops the marker alone, which brings B up again.
  EXPECT_TRUE(GUI_PrevDialog(1, true));
  EXPECT_EQ(Created(), "B");
  // With a dialog on top instead of a marker, the pump destroys it and empties the whole stack, A
  // included.
  EXPECT_TRUE(GUI_PumpDialog());
  EXPECT_EQ(Created(), "");
  EXPECT_EQ(Stack(), "");
}

TEST_F(GuiStack, UnknownIdsAndCreateDestroyById) {
  GUI_NextDialog("DA");
  // The current dialog is gone even though the next one is not found, while the stack keeps A.
  EXPECT_FALSE(GUI_NextDialog("NOPE"));
  EXPECT_STREQ(GUI_GetLastError(), "Error : dlg_id'NOPE' not found");
  EXPECT_EQ(Created(), "");
  EXPECT_EQ(Stack(), "A");
  EXPECT_FALSE(GUI_CreateDialog(nullptr));
  EXPECT_FALSE(GUI_DestroyDialog(nullptr));
  EXPECT_TRUE(GUI_DestroyDialog("DB"));  // compiled, not created

  // Creating a created dialog destroys it first and moves it to the end.
  EXPECT_TRUE(GUI_CreateDialog("DB"));
  EXPECT_TRUE(GUI_CreateDialog("DC"));
  // Cleared so that the list holds just the calls of the second creation of DB.
  Events().clear();
  EXPECT_TRUE(GUI_CreateDialog("DB"));
  EXPECT_EQ(Events(), (Calls{"DB:destroy", "DB:create"}));
  EXPECT_EQ(Created(), "CB");
  EXPECT_TRUE(GUI_IsDialogCreated("DB"));
  EXPECT_TRUE(GUI_DestroyAllDialog());
  EXPECT_EQ(Created(), "");
  EXPECT_EQ(Stack(), "A");  // create and destroy never touch the stack
}

TEST_F(GuiStack, ReleasingTheSetEmptiesTheStack) {
  GUI_NextDialog("DA");
  GUI_NextDialog("DB");
  GUI_ReleaseDialogSet();
  // The stack holds pointers to windows of the set, and Stack reads their ids, so entries must not
  // outlast the release.
  EXPECT_EQ(Stack(), "");
  EXPECT_EQ(Created(), "");
  EXPECT_FALSE(GUI_CreateDialog("DA"));
  EXPECT_TRUE(GUI_PrevDialog(1, true));
}

// A type factory answers for its class word with any id, a binding for one class word and id
// together. Windows from CreateWindow belong to the caller, hence the unique_ptrs.
TEST_F(GuiTest, RegistryBindingsWinOverTypesForTheirClassWordOnly) {
  CGUI_ClassRegistry* r = GUI_GetClassRegistry();
  struct CMyEdit : CGUI_Edit {};
  struct CBound : CGUI_Button {
    explicit CBound(const std::string& w) : CGUI_Button(w) {}
  };
  EXPECT_TRUE(r->RegisterType(new CGUI_TypeFactory<CMyEdit>, true));
  std::unique_ptr<CGUI_Window> e(r->CreateWindow("EDIT", "ANY"));
  EXPECT_NE(dynamic_cast<CMyEdit*>(e.get()), nullptr);
  auto* refused = new CGUI_TypeFactory<CGUI_Edit>;
  EXPECT_FALSE(r->RegisterType(refused, false));
  delete refused;  // a refused factory stays the caller's

  ASSERT_TRUE(r->RegisterBinding(new CClassWordFactory<CBound>("PUSHBUTTON", "A"), true));
  std::unique_ptr<CGUI_Window> bound(r->CreateWindow("PUSHBUTTON", "A"));
  // Another id, or the same id under another class word, falls back to the type factory.
  std::unique_ptr<CGUI_Window> other(r->CreateWindow("PUSHBUTTON", "B"));
  std::unique_ptr<CGUI_Window> asStatic(r->CreateWindow("STATIC", "A"));
  EXPECT_NE(dynamic_cast<CBound*>(bound.get()), nullptr);
  EXPECT_EQ(dynamic_cast<CBound*>(other.get()), nullptr);
  EXPECT_EQ(dynamic_cast<CBound*>(asStatic.get()), nullptr);
  EXPECT_NE(dynamic_cast<CGUI_Static*>(asStatic.get()), nullptr);
  EXPECT_EQ(r->CreateWindow("NEVER", "A"), nullptr);

  // "AB" + "C" and "A" + "BC" are one key.
  EXPECT_TRUE(r->RegisterBinding(new CClassWordFactory<CBound>("AB", "C"), true));
  auto* same = new CClassWordFactory<CBound>("A", "BC");
  EXPECT_FALSE(r->RegisterBinding(same, false));
  // Unregistering goes by key, not by pointer: the refused factory removes the binding made for
  // "AB" and "C". The second call finds nothing left, and the refused factory is still the
  // caller's to delete.
  EXPECT_TRUE(r->UnregisterBinding(same));
  EXPECT_FALSE(r->UnregisterBinding(same));
  delete same;
  EXPECT_EQ(r->Find("AB", "C"), nullptr);
}

}  // namespace
