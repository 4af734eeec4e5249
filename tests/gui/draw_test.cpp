// GUI_Draw through the engine on the headless device: each built-in control
// class, given a look that fills its rectangle, lands on the pixels its
// region, alignment and dialog give it, in the draw order of the tree
// (dialogs in creation order, foreground last, exclusive dialogs alone,
// hidden windows skipped, list rows where the list puts them).
#include "Engine/sprite/sprite.h"
#include "gui/framework/edit.h"
#include "gui/framework/list.h"
#include "gui/framework/slider.h"
#include "tests/Engine/sprite/drawfixture.h"
#include "tests/gui/gui_fixture.h"

namespace {

TEXTURE* g_pWhite = nullptr;

// Fills a rectangle (normalised units, absolute) with the colour.
void Fill(const float rect[4], std::uint32_t argb) {
  DrawFrameBitmap(g_pWhite, rect[0] * SCREEN_X, rect[1] * SCREEN_Y, 0.5f, rect[2] * SCREEN_X, rect[3] * SCREEN_Y,
                  D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, argb, V3DALIGN_LEFT);
}

// The colour of a window's first PARAM line (r, g, b), opaque.
std::uint32_t ColourOf(CGUI_Control* c) {
  CGUI_ParamList* l = c->GetParamList(0);
  if (!l || l->GetCount() < 3) return 0xFFFFFFFF;
  return 0xFF000000u | static_cast<std::uint32_t>(l->Get(0)->GetInteger()) << 16 |
         static_cast<std::uint32_t>(l->Get(1)->GetInteger()) << 8 | static_cast<std::uint32_t>(l->Get(2)->GetInteger());
}

// A built-in class with a look: it fills its aligned rectangle.
template <class Base>
class CFilled : public Base {
 public:
  explicit CFilled(const std::string& className) : Base(className) {}
  bool OnDraw() override {
    float pos[2], r[4];
    this->GetAlignedPos(pos, true);
    this->GetRegion(r);
    const float rect[4] = {pos[0], pos[1], r[2], r[3]};
    Fill(rect, ColourOf(this));
    return Base::OnDraw();
  }
};

// A list whose rows are filled: selected rows green, others grey.
class CFilledList : public CGUI_List {
 public:
  explicit CFilledList(const std::string& className) : CGUI_List(className) {}
  bool DrawLine(int, const float rect[4], bool selected, bool) override {
    // Row rectangles are relative to the parent: the origin is added here.
    const float r[4] = {m_afOrigin[0] + rect[0], m_afOrigin[1] + rect[1], rect[2], rect[3] * 0.5f};
    Fill(r, selected ? 0xFF00FF00 : 0xFF808080);
    return true;
  }
};

// A dialog with a look: its rectangle in its PARAM-less colour.
class CFilledDialog : public CGUI_Dialog {
 public:
  explicit CFilledDialog(const std::string& className) : CGUI_Dialog(className) {}
  std::uint32_t argb = 0xFF202020;
  bool OnDraw() override {
    const float rect[4] = {m_afOrigin[0] + m_afRegion[0], m_afOrigin[1] + m_afRegion[1], m_afRegion[2],
                           m_afRegion[3]};
    Fill(rect, argb);
    return true;
  }
};

template <class T>
void Type(const char* word) {
  GUI_GetClassRegistry()->RegisterType(new gui_test::CClassWordFactory<T>(word, ""), true);
}

class GuiDraw : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    g_pWhite = Solid(0xFFFFFFFF);
    RegisterBuiltinClasses();
    RegisterAllBindings();
    Type<CFilledDialog>("DIALOG");
    Type<CFilled<CGUI_Control>>("CONTROL");
    Type<CFilled<CGUI_Control>>("CUSTOM");
    Type<CFilled<CGUI_Control>>("BITMAP");
    Type<CFilled<CGUI_Control>>("BUTTON");
    Type<CFilled<CGUI_Control>>("PUSHBUTTON");
    Type<CFilled<CGUI_Static>>("STATIC");
    Type<CFilled<CGUI_Edit>>("EDIT");
    Type<CFilled<CGUI_Slider>>("SLIDER");
    Type<CFilledList>("LIST");
    // 320 x 240: one hundredth of the screen is 3.2 x 2.4 pixels, so the
    // regions below sit on whole pixels.
    const char* script =
        "DIALOG \"\" BACK 0.0, 0.0, 0.5, 0.5 BEGIN\n"
        "  CONTROL \"\" IDC_CONTROL 0.05, 0.1, 0.1, 0.1 PARAM 255, 0, 0\n"
        "  CUSTOM \"\" IDC_CUSTOM CF_ALIGN_RIGHT 0.35, 0.1, 0.1, 0.1 PARAM 0, 0, 255\n"
        "  BITMAP \"\" IDC_BITMAP CF_ALIGN_HCENTER|CF_ALIGN_VCENTER 0.1, 0.3, 0.1, 0.1 PARAM 255, 255, 0\n"
        "  BUTTON \"\" IDC_BUTTON CF_ALIGN_BOTTOM 0.25, 0.4, 0.1, 0.1 PARAM 0, 255, 255\n"
        "  PUSHBUTTON \"\" IDC_PUSH WF_HIDE 0.4, 0.3, 0.05, 0.05 PARAM 255, 0, 255\n"
        "END\n"
        "DIALOG \"\" FRONT 0.4, 0.4, 0.5, 0.5 BEGIN\n"
        "  STATIC \"\" IDC_STATIC 0.0, 0.0, 0.1, 0.1 PARAM 255, 128, 0\n"
        "  EDIT \"\" IDC_EDIT 0.2, 0.0, 0.1, 0.1 PARAM 128, 0, 255\n"
        "  SLIDER \"\" IDC_SLIDER 0.0, 0.2, 0.2, 0.05 PARAM 0, 128, 0\n"
        "  LIST \"\" IDC_LIST 0.3, 0.2, 0.1, 0.2\n"
        "END\n";
    GUI_State().pDialogSet = GUI_State().Compiler.Compile(script);
    ASSERT_NE(GUI_State().pDialogSet, nullptr) << GUI_GetScriptError();
  }
  void TearDown() override {
    GUI_DestroyAllDialog();
    GUI_ReleaseDialogSet();
    ReleaseBuiltinClasses();
    DrawTest::TearDown();
  }
  plat::Image Frame() {
    Begin();
    GUI_Draw();
    return End();
  }
  static CGUI_Window* Dialog(const char* id) { return GUI_State().Compiler.FindDialog(GUI_State().pDialogSet, id); }
  static CGUI_Window* Control(const char* dialog, const char* id) { return Dialog(dialog)->FindChild(id); }
  // Pixels of the colour in a rectangle; the edges of a filled rectangle may
  // fall either side of a pixel centre.
  static void ExpectBox(const plat::Image& img, std::uint32_t rgb, int x0, int y0, int x1, int y1) {
    int w = x1 - x0, h = y1 - y0;
    EXPECT_NEAR(Count(img, rgb, x0 - 1, y0 - 1, x1 + 1, y1 + 1), w * h, w + h + 1) << std::hex << rgb;
    EXPECT_NEAR(Count(img, rgb, 0, 0, kW, kH), w * h, w + h + 1) << std::hex << rgb;
  }
  // The colour at a point given in hundredths of the screen.
  static std::uint32_t At(const plat::Image& img, float x, float y) {
    return img.At(static_cast<int>(x * kW / 100), static_cast<int>(y * kH / 100)) & 0xFFFFFF;
  }
};

TEST_F(GuiDraw, EachControlClassDrawsWhereItsRegionAndAlignmentPutIt) {
  ASSERT_TRUE(GUI_CreateDialog("BACK"));
  plat::Image img = Frame();
  // The dialog's own rectangle, with the controls over it.
  EXPECT_EQ(At(img, 1, 1), 0x202020u);
  EXPECT_EQ(At(img, 55, 55), 0u);
  // CONTROL at (5, 10), 10 x 10: exactly 32 x 24 pixels.
  ExpectBox(img, 0xFF0000, 16, 24, 48, 48);
  // CUSTOM right-aligned at x 35: spans 25..35.
  ExpectBox(img, 0x0000FF, 80, 24, 112, 48);
  // BITMAP centred on (10, 30): spans 5..15 x 25..35.
  ExpectBox(img, 0xFFFF00, 16, 60, 48, 84);
  // BUTTON bottom-aligned at y 40: spans 30..40.
  ExpectBox(img, 0x00FFFF, 80, 72, 112, 96);
  // The hidden push button draws nothing.
  EXPECT_EQ(Count(img, 0xFF00FF, 0, 0, kW, kH), 0);
}

TEST_F(GuiDraw, LaterDialogsDrawOverEarlierOnesAndExclusiveOnesAlone) {
  ASSERT_TRUE(GUI_CreateDialog("BACK"));
  ASSERT_TRUE(GUI_CreateDialog("FRONT"));
  auto* list = static_cast<CGUI_List*>(Control("FRONT", "IDC_LIST"));
  list->SetNumVisibleLines(4);
  for (int i = 0; i < 6; ++i) list->AddLine("line");
  list->SetCurSel(1);
  plat::Image img = Frame();
  // FRONT's STATIC at (40, 40) lies over BACK's area.
  EXPECT_EQ(At(img, 41, 41), 0xFF8000u);
  EXPECT_EQ(At(img, 45, 45), 0xFF8000u);
  EXPECT_EQ(At(img, 61, 41), 0x8000FFu);  // EDIT at (60, 40)
  EXPECT_EQ(At(img, 41, 61), 0x008000u);  // SLIDER at (40, 60)
  // LIST rows: 4 of 5 hundredths each from y 60, selection on the second.
  EXPECT_EQ(At(img, 71, 61), 0x808080u);
  EXPECT_EQ(At(img, 71, 66), 0x00FF00u);
  EXPECT_EQ(At(img, 71, 76), 0x808080u);
  EXPECT_EQ(At(img, 71, 81), 0x202020u);  // past the visible rows: the dialog
  // BACK brought to the front by creating it again; then foreground wins.
  ASSERT_TRUE(GUI_CreateDialog("BACK"));
  img = Frame();
  EXPECT_EQ(At(img, 45, 45), 0x202020u);
  Dialog("FRONT")->SetForeground(true);
  img = Frame();
  EXPECT_EQ(At(img, 45, 45), 0xFF8000u);
  // An exclusive dialog is drawn alone.
  Dialog("FRONT")->SetForeground(false);
  Dialog("FRONT")->SetExclusive(true);
  img = Frame();
  EXPECT_EQ(At(img, 1, 1), 0u);
  EXPECT_EQ(At(img, 41, 41), 0xFF8000u);
}

}  // namespace
