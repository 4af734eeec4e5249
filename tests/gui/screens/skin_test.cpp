// The drawn control types: the PARAM reading rules, the colour pulse, the
// failures of each type's PARAM lines, and the push and rotating buttons'
// pictures, sounds and clicks, drawn headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Engine/text/v3dtext.h"
#include "gui/framework/compiler.h"
#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "gui/framework/param.h"
#include "gui/framework/root.h"
#include "gui/framework/skinanim.h"
#include "gui/framework/skinedit.h"
#include "gui/framework/skinlist.h"
#include "gui/framework/skinslider.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/framework/skinrotate.h"
#include "gui/framework/skinsound.h"
#include "gui/framework/skinstatic.h"
#include "tests/gui/screens/screenfixture.h"

namespace screens_test {
namespace {

// The list is allocated with new and handed to the caller, which has to delete it, as the reading
// test does after each case. The values are appended in the order written, so a script line can be
// built without the compiler.
CGUI_ParamList* Line(std::initializer_list<CGUI_Param*> values) {
  auto* list = new CGUI_ParamList;
  for (CGUI_Param* p : values) list->Append(p);
  return list;
}
// These helpers fix the type tag of a value, and the tag is what the reader compares: F(1.0f) in
// an integer slot is a mismatch although the number is whole.
CGUI_Param* I(int v) { return CGUI_Param::NewInteger(v); }
CGUI_Param* F(float v) { return CGUI_Param::NewFloat(v); }
CGUI_Param* S(const char* v) { return CGUI_Param::NewString(v); }

// The result is the number of values stored when the line is merely short, but 0 on a type
// mismatch, even when earlier values matched. So a caller that sees a positive result below the
// requested count knows the line ended early.
TEST(ParamReading, ReadFromCountsTypesAndShortLines) {
  const char* name = nullptr;
  int a = 0, b = 0;
  float c = 0;
  // Four slots are asked for, and their order is the order expected on the line. With two values
  // given the report counts the gap, 4 - 2 = 2.
  const SGUI_ParamTarget t[4] = {
      {CGUI_Param::STRING, &name}, {CGUI_Param::INTEGER, &a}, {CGUI_Param::INTEGER, &b}, {CGUI_Param::FLOAT, &c}};
  struct Case {
    CGUI_ParamList* line;
    int result;
    const char* error;
  } cases[] = {
      {Line({S("x"), I(1), I(2), F(0.5f), I(9)}), 4, nullptr},  // values beyond count ignored
      {Line({S("x"), I(1)}), 2, "additional 2 param(s) needed"},
      {Line({S("x"), F(1.0f), I(2), F(0.5f)}), 0, "type mismatch : param 2"},
      {Line({}), 0, "additional 4 param(s) needed"},
  };
  for (Case& k : cases) {
    // The middle argument is the position of the first value to read, counted from 1: starting at
    // 1 puts "x", the first value of the line, into name. The reports count the same way, so
    // F(1.0f) in second place is "param 2".
    GUI_SetScriptError("%s", "");
    EXPECT_EQ(k.line->ReadFrom(t, 1, 4), k.result);
    if (k.error) {
      EXPECT_STREQ(GUI_GetScriptError(), k.error);
    } else {
      // The targets are shared by the cases and checked for the complete line alone; after a
      // failure nothing is asserted about what they hold.
      EXPECT_STREQ(name, "x");
      EXPECT_EQ(a, 1);
      EXPECT_EQ(b, 2);
      EXPECT_FLOAT_EQ(c, 0.5f);
    }
    delete k.line;
  }

  CGUI_ParamList one;
  one.Append(S("only"));
  // Asking for no values is an error with its own report, not an empty success, although the line
  // does hold a value. The same line then serves as a short one: one value of four, three missing.
  EXPECT_EQ(one.Read(t, 0), 0);
  EXPECT_STREQ(GUI_GetScriptError(), "len is zero");
  EXPECT_EQ(one.Read(t, 4), 1);
  EXPECT_STREQ(GUI_GetScriptError(), "additional 3 param(s) needed");
  CGUI_ParamList wrongFirst;
  wrongFirst.Append(I(3));
  EXPECT_EQ(wrongFirst.Read(t, 4), 0);
  EXPECT_STREQ(GUI_GetScriptError(), "type mismatch : param 1");
}

TEST(ColourPulse, SweepsBetweenTheColoursOverFrameTime) {
  CGUI_AnimationInfo a;
  CGUI_ParamList line;
  // The nine values are colour A (200, 0, 0, 255), colour B (0, 0, 200, 55) and then the period in
  // seconds.
  for (int v : {200, 0, 0, 255, 0, 0, 200, 55}) line.Append(I(v));
  line.Append(F(1.0f));
  ASSERT_TRUE(a.Read(&line));
  a.dwLastTick = 1000;
  // At 250 of 1000 ms red has gone from 0 to 0.25 * 200 = 50 and blue from 200 down to 150. The
  // sweep is not over, so dwLastTick stays at 1000 and the next update is measured from there.
  a.Update(1000 + 250);  // a quarter of the first sweep from B towards A
  EXPECT_EQ(a.byCurrent[0], 50);
  EXPECT_EQ(a.byCurrent[2], 150);
  // 1500 ms have passed, one period and 500 ms more. The remainder places the new sweep half way:
  // red 100, alpha (255 + 55) / 2 = 155. The start tick becomes the tick of this update, 2500, not
  // the 2000 at which the period ended. Half way looks alike in both directions, so bPhase is what
  // proves the flip.
  a.Update(1000 + 1500);  // late: the phase flips, t = 0.5
  EXPECT_TRUE(a.bPhase);
  EXPECT_EQ(a.dwLastTick, 2500u);
  EXPECT_NEAR(a.byCurrent[0], 100, 1);
  EXPECT_NEAR(a.byCurrent[3], 155, 1);

  // A period of 0 flips at every update.
  a.fPeriod = 0;
  // Two updates one millisecond apart bring the flag back to this value, so the flip does not
  // depend on how much time has passed.
  bool before = a.bPhase;
  a.Update(2501);
  EXPECT_NE(a.bPhase, before);
  a.Update(2502);
  EXPECT_EQ(a.bPhase, before);

  // A short line keeps the values read and reports.
  CGUI_AnimationInfo b;
  CGUI_ParamList shortLine;
  shortLine.Append(I(7));
  // One value of nine leaves eight to be reported. The false result does not mean the object is
  // untouched: the 7 has already been stored in byA[0].
  EXPECT_FALSE(b.Read(&shortLine));
  EXPECT_EQ(b.byA[0], 7);
  EXPECT_STREQ(GUI_GetLastError(), "invalid animation info : additional 8 param(s) needed");
}

using SkinTest = ScreenTest;

// The dialog covers the whole screen, so a control's fractions turn straight into pixels of the
// 800 x 600 frame: 0.1, 0.1 is x 80, y 60. Several controls may be passed, separated by line
// breaks. The tests create the dialog by the id TD given here.
std::string OneControl(const std::string& line) {
  return "DIALOG \"t\" TD 0.0, 0.0, 1.0, 1.0\nBEGIN\n" + line + "\nEND\n";
}

// Each bad PARAM list fails its dialog with its report as the last error.
TEST_F(SkinTest, BadParamListsFailTheDialogWithTheirReport) {
  // Seven lists, the font and six "null" ones, make a complete push button. The cases append an
  // eighth, the link to an edit, which takes an id and two numbers. Its report says "PARAM 7"
  // because that message counts lists from 0.
  const std::string button7 =
      " PARAM \"SYSTEM\", 0.01, 0.023 PARAM \"null\" PARAM \"null\" PARAM \"null\" PARAM \"null\" PARAM \"null\" "
      "PARAM \"null\"";
  // The reports are compared character by character, and their spacing and quoting differ between
  // control types, so a change of wording has to be made here too. The count in S1's report is
  // taken against the full font list of eight values, 8 - 1 = 7, although a line with the name and
  // two sizes is accepted elsewhere.
  struct Case {
    std::string control;
    const char* error;
  } cases[] = {
      {"STATIC \"a\" S1 0.1, 0.1, 0.1, 0.1 PARAM \"SYSTEM\"",
       "error at STATIC 'S1' : additional 7 param(s) needed"},
      {"STATIC \"a\" S2 0.1, 0.1, 0.1, 0.1", "error at STATIC 'S2' : param list not found"},
      {"STATIC \"a\" S3 0.1, 0.1, 0.1, 0.1 PARAM \"BOLD\", 0.1, 0.1", "error at STATIC 'S3' : unknown font type 'BOLD'"},
      {"STATIC \"a\" S4 0.1, 0.1, 0.1, 0.1 PARAM \"system\", 0.01, 0.02, 10",
       "error at STATIC 'S4' : stroke is out of range"},
      {"BITMAP \"\" B1 0.1, 0.1, 0.1, 0.1 PARAM 3", "error at BITMAP 'B1' : invalid bitmap info : type mismatch : param 1"},
      {"BITMAP \"\" B2 0.1, 0.1, 0.1, 0.1 PARAM \"null\" PARAM 1, 2", "error at BITMAP 'B2' : 'additional 7 param(s) needed'"},
      {"PUSHBUTTON \"\" P1 0.1, 0.1, 0.1, 0.1 PARAM \"SYSTEM\", 0.01, 0.02 PARAM \"null\" PARAM \"null\" PARAM \"null\" "
       "PARAM \"null\" PARAM \"null\"",
       "error at PUSHBUTTON 'P1' : invalid num of param lists"},
      {"PUSHBUTTON \"\" P2 0.1, 0.1, 0.1, 0.1" + button7 + " PARAM \"IDC_NONE\", 1, 9",
       "error at PUSHBUTTON 'P2' : invalid idIDC_NONE"},
      {"PUSHBUTTON \"\" P3 0.1, 0.1, 0.1, 0.1" + button7 + " PARAM \"IDC_NONE\", 1",
       "error at PUSHBUTTON 'P3', PARAM 7: 'additional 1 param(s) needed'"},
      {"ROTATEBUTTON \"\" R1 0.1, 0.1, 0.1, 0.1 PARAM \"a.tga\" PARAM 5", "error at ROTATEBUTTON 'R1' : invalid param at paramlist2"},
      {"ROTATEBUTTON \"\" R2 0.1, 0.1, 0.1, 0.1 PARAM \"a.tga\", 1, 1, 1, 1, 2 PARAM \"b.tga\"",
       "error at ROTATEBUTTON 'R2' : invalid trans id at paramlist1"},
      {"ROTATETEXTBUTTON \"\" T1 0.1, 0.1, 0.1, 0.1 PARAM \"SYSTEM\", 0.01, 0.02 PARAM \"A\", 1, 1, 1, 1, 3 PARAM \"B\"",
       "error at ROTATETEXTBUTTON 'T1' : invalid trans id at paramlist1"},
      {"EDIT \"\" E1 0.1, 0.1, 0.1, 0.1 PARAM \"SYSTEM\", 0.01, 0.02 PARAM \"null\" PARAM \"null\"",
       "error at EDIT'E1' : invalid num of param lists"},
      {"LIST \"\" L1 0.1, 0.1, 0.1, 0.1 PARAM \"SYSTEM\", 0.01, 0.02 PARAM \"null\" PARAM 255, 255, 255, 255, 0",
       "error at LIST 'L1' : invalid num rows(out of range)"},
      {"LIST \"\" L2 0.1, 0.1, 0.1, 0.1 PARAM \"SYSTEM\", 0.01, 0.02 PARAM \"null\" PARAM 255, 255",
       "error at LIST 'L2' : invalid list parameters"},
      {"SLIDER \"\" D1 0.1, 0.1, 0.1, 0.1 PARAM 1, 5, 5, 0.02 PARAM \"null\"",
       "error at SLIDER 'D1', max value must be larger than min value"},
  };
  for (const Case& c : cases) {
    // Loading must succeed even for a bad list: the script compiler accepts the line, and the
    // control finds the error when its dialog is created. A failure here would mean a mistake in
    // the script's syntax, not the one under test.
    ASSERT_TRUE(Load(OneControl(c.control))) << c.control << ": " << GUI_GetScriptError();
    EXPECT_FALSE(GUI_CreateDialog("TD")) << c.control;
    EXPECT_STREQ(GUI_GetLastError(), c.error) << c.control;
  }
  // A button reads its lists at its first creation only: the next one fails
  // at the caption, which never received a list.
  ASSERT_TRUE(Load(OneControl(cases[6].control)));  // the button with six lists
  // The index 6 picks row P1 by its place in the table, so a row added above it means changing the
  // index. This first attempt consumes the lists and fails on their number; the second gets past
  // that point and fails on the caption.
  EXPECT_FALSE(GUI_CreateDialog("TD"));
  EXPECT_FALSE(GUI_CreateDialog("TD"));
  EXPECT_STREQ(GUI_GetLastError(), "error at STATIC '' : param list not found");
}

TEST_F(SkinTest, GoodParamListsAcceptLetterCaseNullPicturesAndDefaults) {
  // S2's stroke of 10 is accepted with the MENU font, while the same 10 with the SYSTEM font is
  // refused as out of range in the test above.
  ASSERT_TRUE(Load(OneControl(
      "STATIC \"a\" S1 0.1, 0.1, 0.1, 0.1 PARAM \"system\", 0.01, 0.023\n"
      "STATIC \"a\" S2 0.1, 0.2, 0.1, 0.1 PARAM \"Menu\", 0.3, 0.3, 10\n"
      "BITMAP \"\" B1 0.1, 0.3, 0.1, 0.1 PARAM \"NULL\"\n"
      "BITMAP \"\" B2 0.1, 0.4, 0.1, 0.1\n"
      "BITMAP \"\" B3 0.1, 0.5, 0.1, 0.1 PARAM \"no_such_picture.tga\"\n"
      "ROTATETEXTBUTTON \"\" T1 0.5, 0.1, 0.1, 0.1 PARAM \"SYSTEM\", 0.01, 0.02 PARAM \"A\" PARAM \"B\", 1, 2, 3, 4, 2")));
  ASSERT_TRUE(GUI_CreateDialog("TD")) << GUI_GetLastError();
  auto* s1 = static_cast<CGUI_SkinStatic*>(Control("TD", "S1"));
  EXPECT_EQ(s1->GetFontKind(), 0);
  // S1 ends after its two sizes, so its four colour values come from the defaults, 255 each.
  EXPECT_EQ(s1->m_nR + s1->m_nG + s1->m_nB + s1->m_nA, 4 * 255);
  // Password style: one '*' per character, the colour codes not applied.
  s1->SetPasswordStyle(true);
  // The colour code is taken out of the text in both styles: "abc" remains, hence three stars and
  // not nine. The styles differ in whether the code leaves a colour entry behind.
  s1->SetCaption("#c 02 abc");
  EXPECT_STREQ(s1->GetText()->m_pText, "***");
  EXPECT_EQ(s1->GetText()->m_nColorCount, 0);
  s1->SetPasswordStyle(false);
  s1->SetCaption("#c 02 abc");
  EXPECT_STREQ(s1->GetText()->m_pText, "abc");
  EXPECT_GT(s1->GetText()->m_nColorCount, 0);
  EXPECT_EQ(static_cast<CGUI_SkinBitmap*>(Control("TD", "B1"))->GetTexture(), nullptr);
  // A picture missing from the archive draws nothing.
  plat::Image img = DrawFrame();
  // The rectangle is B3's: 0.1, 0.5 with sizes of 0.1 gives x 80 to 160 and y 300 to 360. The
  // missing file did not stop the dialog from being created.
  EXPECT_EQ(Lit(img, 80, 300, 160, 360), 0);
  // A transition of n - 1 (n lists) is accepted and leads to item 0.
  auto* t = static_cast<CGUI_RotateTextButton*>(Control("TD", "T1"));
  // Item B's list is its text, the colour 1, 2, 3, 4 and the transition 2, so an alpha of 4 shows
  // that the item's own colour reached the caption.
  t->Select(1);
  EXPECT_EQ(t->Caption().m_nA, 4);
  // Numbers outside the items are not refused by the text button: from item 1, -1 leads to 0, and
  // from 0, 5 leads to 1. The picture button keeps its choice instead, as the cycling test shows
  // with Select(7).
  t->Select(-1);
  EXPECT_EQ(t->GetCurSel(), 0);
  t->Select(5);
  EXPECT_EQ(t->GetCurSel(), 1);
}

// A push button's lists run: font, normal picture and its pulse, hover picture and pulse, pressed
// picture and pulse, then the optional edit link. The pulses go from white to white, so a
// picture's colour does not change with time and the mean colours of two frames can be compared.
constexpr char kButtons[] =
    "DIALOG \"t\" TD 0.0, 0.0, 1.0, 1.0\nBEGIN\n"
    "  PUSHBUTTON \"GO\" IDC_TEXT 0.1, 0.1, 0.3, 0.1\n"
    "    PARAM \"NORMAL\", 0.4, 0.4, 0, 255, 230, 167, 255\n"
    "    PARAM \"button_n.tga\", 255, 255, 255, 255\n    PARAM \"null\"\n"
    "    PARAM \"button_h.tga\", 255, 255, 255, 255\n    PARAM 255, 255, 255, 255, 255, 255, 255, 255, 1.0\n"
    "    PARAM \"button_p.tga\", 255, 255, 255, 255\n    PARAM 255, 255, 255, 255, 255, 255, 255, 255, 1.0\n"
    "  PUSHBUTTON \"\" IDC_IMAGE 0.5, 0.1, 0.1, 0.1\n"
    "    PARAM \"SYSTEM\", 0.01, 0.02\n"
    "    PARAM \"arrow_up_n.tga\"\n    PARAM \"null\"\n"
    "    PARAM \"arrow_up_h.tga\"\n    PARAM 255, 255, 255, 255, 255, 255, 255, 255, 1.0\n"
    "    PARAM \"arrow_up_p.tga\"\n    PARAM 255, 255, 255, 255, 255, 255, 255, 255, 1.0\n"
    "  EDIT \"\" IDC_EDIT_YEAR ES_NUMBER 0.1, 0.4, 0.2, 0.05\n"
    "    PARAM \"SYSTEM\", 0.01, 0.023\n    PARAM \"edit_back.tga\"\n"
    "  PUSHBUTTON \"+\" IDC_SPIN 0.4, 0.4, 0.05, 0.05\n"
    "    PARAM \"SYSTEM\", 0.01, 0.02\n    PARAM \"null\"\n    PARAM \"null\"\n    PARAM \"null\"\n"
    "    PARAM 255, 255, 255, 255, 255, 255, 255, 255, 1.0\n    PARAM \"null\"\n"
    "    PARAM 255, 255, 255, 255, 255, 255, 255, 255, 1.0\n    PARAM \"IDC_EDIT_YEAR\", 1, 9999\n"
    "END\n";

// Rest, hover, pressed and disabled of a captioned and an image button:
// which picture shows, what is drawn over the button and what sounds.
TEST_F(SkinTest, PushButtonStatesPicturesAndSounds) {
  ASSERT_TRUE(Load(kButtons)) << GUI_GetScriptError();
  ASSERT_TRUE(GUI_CreateDialog("TD")) << GUI_GetLastError();
  auto* text = static_cast<CGUI_SkinPushButton*>(Control("TD", "IDC_TEXT"));
  auto* image = static_cast<CGUI_SkinPushButton*>(Control("TD", "IDC_IMAGE"));
  int r[4];
  PixelRect(text, r);
  // Reads the hidden flags, not pixels, in the order normal, hover, pressed, second. "NH--" means
  // the hover picture is shown together with the normal one, which stays visible beneath it.
  auto visible = [](CGUI_SkinPushButton* b) {
    std::string s;
    s += b->NormalImage().IsHidden() ? '-' : 'N';
    s += b->HoverImage().IsHidden() ? '-' : 'H';
    s += b->PressedImage().IsHidden() ? '-' : 'P';
    s += b->SecondImage().IsHidden() ? '-' : 'S';
    return s;
  };

  EXPECT_EQ(visible(text), "N---");
  std::uint32_t rest = Mean(DrawFrame(), r[0], r[1], r[2], r[3]);
  EXPECT_GT(Lit(DrawFrame(), r[0], r[1], r[2], r[3]), (r[2] - r[0]) * (r[3] - r[1]) / 2);

  MoveOnto(text);
  EXPECT_EQ(visible(text), "NH--");
  // The exact match also shows that nothing before the hover left a sound in the record.
  EXPECT_EQ(Sounds(), std::vector<int>({GUI_SOUND_HOVER_CAPTION}));
  std::uint32_t hover = Mean(DrawFrame(), r[0], r[1], r[2], r[3]);
  EXPECT_NE(hover, rest) << "the hover picture lies over the normal one";

  Sounds().clear();
  // Press and release are sent apart, each followed by an update, because Click runs both and
  // would leave no moment to look at the pressed picture.
  GUI_LButtonDown();
  GUI_Update();
  EXPECT_EQ(visible(text), "N-P-");
  EXPECT_NE(Mean(DrawFrame(), r[0], r[1], r[2], r[3]), hover);
  GUI_LButtonUp();
  GUI_Update();
  EXPECT_EQ(visible(text), "NH--");
  // A captioned button sounds on press only.
  EXPECT_EQ(Sounds(), std::vector<int>({GUI_SOUND_PRESS}));

  // The pointer is still over the button here. Disabling shows the pressed picture without any
  // press.
  text->SetDisabled(true);
  EXPECT_EQ(visible(text), "N-P-");
  MoveAway();
  Sounds().clear();
  MoveOnto(text);  // entering a disabled button sounds but keeps the pressed picture
  EXPECT_EQ(visible(text), "N-P-");
  EXPECT_EQ(Sounds(), std::vector<int>({GUI_SOUND_HOVER_CAPTION}));
  // Enabling looks at where the pointer is: it is still on the button, so the hover picture
  // returns and not the resting state.
  text->SetDisabled(false);
  EXPECT_EQ(visible(text), "NH--");

  // An image button sounds on release only.
  Sounds().clear();
  // The click first brings the pointer onto the button, which accounts for the hover sound. It is
  // another sound than the captioned button's, and no press sound comes between it and the
  // release.
  Click(image);
  EXPECT_EQ(Sounds(), std::vector<int>({GUI_SOUND_HOVER, GUI_SOUND_CLICK}));
  MoveAway();
  EXPECT_EQ(visible(image), "N---");
}

TEST_F(SkinTest, SpinButtonStepsItsEditUpToTheLimitAndAlwaysSounds) {
  ASSERT_TRUE(Load(kButtons)) << GUI_GetScriptError();
  ASSERT_TRUE(GUI_CreateDialog("TD")) << GUI_GetLastError();
  auto* edit = static_cast<CGUI_Edit*>(Control("TD", "IDC_EDIT_YEAR"));
  auto* spin = static_cast<CGUI_SkinPushButton*>(Control("TD", "IDC_SPIN"));
  // The link was found through the id in the button's eighth list.
  EXPECT_EQ(spin->GetLinkedEdit(), edit);
  edit->SetCaption("9997");
  Sounds().clear();
  // The handler is called directly, without moving the pointer, so no hover sound joins the
  // record. Three steps of one from 9997 would make 10000; the value stops at 9999, yet the click
  // that changes nothing still sounds.
  for (int i = 0; i < 3; ++i) spin->OnLButtonUp();
  std::string value;
  edit->GetCaption(value);
  EXPECT_EQ(value, "9999");
  EXPECT_EQ(Sounds(), std::vector<int>(3, GUI_SOUND_CLICK));
}

TEST_F(SkinTest, RotatingButtonsCycleSoundAndStartAgainAtEachCreation) {
  ASSERT_TRUE(Load(OneControl(
      "ROTATEBUTTON \"\" RB 0.1, 0.1, 0.1, 0.1 PARAM \"classicon01.tga\" PARAM \"classicon02.tga\" PARAM "
      "\"classicon03.tga\"\n"
      "ROTATETEXTBUTTON \"\" TB 0.5, 0.1, 0.2, 0.1 PARAM \"SYSTEM\", 0.01, 0.02 PARAM \"ONE\" PARAM \"TWO\" PARAM "
      "\"THREE\"")));
  ASSERT_TRUE(GUI_CreateDialog("TD")) << GUI_GetLastError();
  auto* r = static_cast<CGUI_RotateButton*>(Control("TD", "RB"));
  auto* t = static_cast<CGUI_RotateTextButton*>(Control("TD", "TB"));
  EXPECT_EQ(r->GetCurSel(), 0);
  EXPECT_FALSE(r->GetImage(0)->IsHidden());
  Sounds().clear();
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    r->OnLButtonUp();
    t->OnLButtonUp();
    // Both choices are packed into one number, the picture button in the tens and the text button
    // in the units: 1 and 1 give 11, 2 and 2 give 22, and the return to the first item gives 0.
    seen.push_back(r->GetCurSel() * 10 + t->GetCurSel());
  }
  EXPECT_EQ(seen, std::vector<int>({11, 22, 0}));
  // The two buttons sound differently on the same action: the picture button gives the rotate
  // sound and the text button the plain click, alternating in call order.
  EXPECT_EQ(Sounds(), std::vector<int>({GUI_SOUND_ROTATE, GUI_SOUND_CLICK, GUI_SOUND_ROTATE, GUI_SOUND_CLICK,
                                        GUI_SOUND_ROTATE, GUI_SOUND_CLICK}));
  std::string caption;
  t->Select(1);
  t->GetCaption(caption);
  EXPECT_EQ(caption, "TWO");
  r->Select(2);
  EXPECT_FALSE(r->Select(7));  // out of range: the choice stays
  EXPECT_EQ(r->GetCurSel(), 2);
  // The pointer r is used again after this, so the control object has to survive the destruction
  // of its dialog; what starts afresh is its choice and the pictures shown.
  GUI_DestroyDialog("TD");
  ASSERT_TRUE(GUI_CreateDialog("TD"));
  EXPECT_EQ(r->GetCurSel(), 0);
  EXPECT_FALSE(r->GetImage(0)->IsHidden());
  EXPECT_TRUE(r->GetImage(2)->IsHidden());
}

// A NORMAL static glows only while hovered, with the default pulse.
TEST_F(SkinTest, NormalStaticGlowsWhileHovered) {
  ASSERT_TRUE(Load(OneControl("STATIC \"QUARN\" SN 0.3, 0.3, 0.4, 0.1 PARAM \"NORMAL\", 1.0, 1.0, 0, 255, 189, 30, 255")));
  ASSERT_TRUE(GUI_CreateDialog("TD"));
  auto* s = static_cast<CGUI_SkinStatic*>(Control("TD", "SN"));
  // The script line has no pulse list, so these alphas are the defaults.
  EXPECT_EQ(s->Animation().byA[3], 200);
  EXPECT_EQ(s->Animation().byB[3], 100);
  // The static covers x 240 to 560 and y 180 to 240. The box is wider on each side so that a glow
  // spreading past the text is counted.
  const int box[4] = {200, 150, 600, 260};
  int plain = Lit(DrawFrame(), box[0], box[1], box[2], box[3]);
  EXPECT_GT(plain, 100);
  s->OnMouseEnter();
  int glowing = Lit(DrawFrame(), box[0], box[1], box[2], box[3]);
  EXPECT_GT(glowing, plain) << "the blurred glow widens the text";
  s->OnMouseLeave();
  // The count has to return to exactly the earlier value, so no trace of the glow may remain once
  // the pointer has left.
  EXPECT_EQ(Lit(DrawFrame(), box[0], box[1], box[2], box[3]), plain);
}


// The edit: colour codes never reach its own text, a bitmap font takes no
// double-byte input, and the caret is drawn only while it has the focus.
TEST_F(SkinTest, EditKeepsCodesOutAndDrawsItsCaretWhenFocused) {
  ASSERT_TRUE(Load(OneControl(
      "EDIT \"\" E1 CF_TABSTOP 0.1, 0.1, 0.4, 0.05 PARAM \"SYSTEM\", 0.01, 0.023 PARAM \"null\"\n"
      "EDIT \"\" E2 0.1, 0.3, 0.4, 0.05 PARAM \"MENU\", 0.4, 0.4 PARAM \"edit_back.tga\"")));
  ASSERT_TRUE(GUI_CreateDialog("TD")) << GUI_GetLastError();
  auto* plain = static_cast<CGUI_SkinEdit*>(Control("TD", "E1"));
  auto* bitmapFont = static_cast<CGUI_SkinEdit*>(Control("TD", "E2"));
  // Each code goes together with the blank that ends it, which is why a single blank stays between
  // the two words.
  plain->SetCaption("#c 02 red #r back");
  std::string text;
  plain->GetText(text);
  EXPECT_EQ(text, "red back");
  EXPECT_EQ(bitmapFont->GetTextFontKind(), 1);
  // 0xB0 0xA1 is a double-byte character. Its lead byte is refused as a typed character and the
  // pair as a composition, while the 'x' after them gets through.
  bitmapFont->OnChar(static_cast<char>(0xB0));
  bitmapFont->OnComposition(static_cast<char>(0xB0), static_cast<char>(0xA1));
  bitmapFont->OnChar('x');
  bitmapFont->GetText(text);
  EXPECT_EQ(text, "x");

  plain->SetCaption("");
  const int caret[4] = {70, 55, 110, 95};  // the start of the empty edit at (80, 60)
  int unfocused = Lit(DrawFrame(), caret[0], caret[1], caret[2], caret[3]);
  CGUI_Root::SetFocus(plain);
  EXPECT_TRUE(plain->IsFocused());
  EXPECT_GT(Lit(DrawFrame(), caret[0], caret[1], caret[2], caret[3]), unfocused);
  CGUI_Root::SetFocus(nullptr);
  EXPECT_FALSE(plain->IsFocused());
}

// Where the caret stands, read from the picture: its left edge (the columns
// that focusing the edit lights) meets the right end of what the edit shows
// before the caret. A password edit shows one star per letter, so its caret
// follows the stars and tells nothing of how wide the letters are.
TEST_F(SkinTest, CaretStandsAfterTheShownTextBeforeIt) {
  ASSERT_TRUE(Load(OneControl(
      "EDIT \"\" E1 CF_TABSTOP 0.1, 0.1, 0.6, 0.05 PARAM \"SYSTEM\", 0.01, 0.023 PARAM \"null\"")));
  ASSERT_TRUE(GUI_CreateDialog("TD")) << GUI_GetLastError();
  auto* edit = static_cast<CGUI_SkinEdit*>(Control("TD", "E1"));
  // The edit spans x 80 to 560 and y 60 to 90; the band adds a margin on the other sides but ends
  // at the edit's right edge.
  const int band[4] = {60, 50, 560, 100};  // the edit's row, from x 80
  // The rightmost lit column of the edit's row; its left edge when dark.
  auto rightEnd = [&](const plat::Image& img) {
    // Starting from 80 makes an empty row answer with the edit's left edge, where the caret of an
    // empty edit belongs. The x + 1 below gives the first column after the last lit one.
    int end = 80;
    for (int y = band[1]; y < band[3]; ++y)
      for (int x = band[0]; x < band[2]; ++x)
        if (img.At(x, y) & 0xFFFFFF) end = std::max(end, x + 1);
    return end;
  };
  struct Case {
    const char* name;
    bool password;
    const char* text;
    int caret;  // -1: the end
  };
  const Case cases[] = {{"empty", false, "", -1},
                        {"plain, narrow letters", false, "iiiiiiii", -1},
                        {"plain, wide letters", false, "WWWWWWWW", -1},
                        {"plain, caret inside", false, "WWWWiiii", 4},
                        {"password, narrow letters", true, "iiiiiiii", -1},
                        {"password, wide letters", true, "WWWWWWWW", -1},
                        {"password, caret inside", true, "WWWWWWWW", 3}};
  int passwordEnd[2] = {-1, -1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.text;
    // The number of characters in front of the caret: the whole length for -1, so 8 for eight
    // letters, otherwise the position itself.
    const std::size_t before = c.caret < 0 ? text.size() : static_cast<std::size_t>(c.caret);
    // What the edit shows before the caret, drawn alone.
    edit->SetPasswordStyle(false);
    // The reference is made with the password style off, writing the stars as ordinary text. For
    // the caret at 3 in a password it is "***", so the expected position does not come from the
    // password drawing being tested.
    edit->SetCaption(c.password ? std::string(before, '*') : text.substr(0, before));
    // Measured without the focus, or the caret itself would be the rightmost lit column. The focus
    // given up at the end of each round keeps this true for the next case.
    const int shownEnd = rightEnd(DrawFrame());

    edit->SetPasswordStyle(c.password);
    edit->SetCaption(text);
    edit->SetCaret(c.caret);
    ASSERT_EQ(edit->GetCaret(), static_cast<int>(before));
    // Two frames of the same edit that differ in focus alone: the pixels that change between them
    // are the caret.
    const plat::Image unfocused = DrawFrame();
    CGUI_Root::SetFocus(edit);
    const plat::Image focused = DrawFrame();
    CGUI_Root::SetFocus(nullptr);
    if (c.password && c.caret < 0) {
      EXPECT_TRUE(SaveScreenshot(focused, std::string("password_caret_") + (text[0] == 'i' ? "narrow" : "wide") +
                                              ".png"));
    }
    // Starts at the band's right end, which no column inside can equal, so the value left
    // unchanged means that no pixel differed.
    int caretLeft = band[2];
    for (int y = band[1]; y < band[3]; ++y)
      for (int x = band[0]; x < band[2]; ++x)
        if (focused.At(x, y) != unfocused.At(x, y)) caretLeft = std::min(caretLeft, x);
    ASSERT_LT(caretLeft, band[2]) << "no caret drawn";
    EXPECT_NEAR(caretLeft, shownEnd, 3) << "the shown text ends at " << shownEnd;
    // The comparison serves as the index: 0 for the narrow letters, 1 for the wide ones. The case
    // with the caret inside is left out because it stands after three stars and not eight.
    if (c.password && c.caret < 0) passwordEnd[text[0] == 'W'] = caretLeft;
  }
  // Eight narrow letters and eight wide ones put the caret on one column.
  EXPECT_EQ(passwordEnd[0], passwordEnd[1]);
}

// A list draws its selected row in the selected colour, the others in the
// rows' colour; a slider's thumb sits at its value's share of the length; a
// pulsing picture changes with frame time.
TEST_F(SkinTest, ListRowsSliderThumbAndPulsingPictureDraw) {
  ASSERT_TRUE(Load(OneControl(
      "LIST \"\" L1 0.1, 0.1, 0.5, 0.2 PARAM \"SYSTEM\", 0.012, 0.03, 4, 0, 255, 0, 255 PARAM \"null\" "
      "PARAM 255, 0, 0, 255, 4\n"
      "SLIDER \"\" D1 0.1, 0.5, 0.5, 0.05 PARAM 1, 0, 9, 0.02 PARAM \"slider_thumb.tga\"\n"
      "BITMAP \"\" B1 0.7, 0.7, 0.2, 0.2 PARAM \"dim.tga\", 255, 255, 255, 255 "
      "PARAM 255, 255, 255, 255, 255, 255, 255, 0, 1.0")));
  ASSERT_TRUE(GUI_CreateDialog("TD")) << GUI_GetLastError();
  auto* list = static_cast<CGUI_SkinList*>(Control("TD", "L1"));
  EXPECT_EQ(list->GetNumVisibleLines(), 4);
  list->AddLine("first row");
  list->AddLine("second row");
  list->SetCurSel(1);
  plat::Image img = DrawFrame();
  // Counts exact colour matches across the list's width, x 80 to 480, so a pixel blended with
  // another colour is not counted for either row.
  auto count = [&](std::uint32_t rgb, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 80; x < 480; ++x) n += (img.At(x, y) & 0xFFFFFF) == rgb;
    return n;
  };
  // Rows are 30 pixels high from y 60.
  EXPECT_GT(count(0x00FF00, 60, 90), 20);
  // The list is 120 pixels high and shows four rows, hence 30 each. Selection counts from 0, so
  // SetCurSel(1) colours the second row, y 90 to 120, and the first must hold no red.
  EXPECT_EQ(count(0xFF0000, 60, 90), 0);
  EXPECT_GT(count(0xFF0000, 90, 120), 20);
  EXPECT_EQ(count(0x00FF00, 90, 120), 0);

  auto* slider = static_cast<CGUI_SkinSlider*>(Control("TD", "D1"));
  float thumb[4];
  slider->SetPos(9);
  slider->Thumb().GetRegion(thumb);
  // The range 0 to 9 has ten positions, and the thumb is placed at the middle of its own: 9.5 / 10
  // of the length 0.5 is 0.475. The value is relative to the slider, whose left edge at 0.1 is not
  // added in.
  EXPECT_NEAR(thumb[0], 0.5f * 9.5f / 10, 0.001f);
  slider->SetPos(0);
  slider->Thumb().GetRegion(thumb);
  EXPECT_NEAR(thumb[0], 0.5f * 0.5f / 10, 0.001f);

  // The dimming picture pulses from opaque towards clear over a second.
  auto* pulse = static_cast<CGUI_SkinBitmap*>(Control("TD", "B1"));
  // Tick and phase are set by hand so that the sweep starts at a known moment and runs from the
  // first colour to the second, alpha 255 to 0.
  pulse->Animation().dwLastTick = 100000;
  pulse->Animation().bPhase = true;
  SetTick(100000 + 100);
  EXPECT_EQ(pulse->IsAnimated(), true);
  // The frame is drawn for its effect: drawing moves the pulse to the current tick, and GetColor
  // then reads the result. The alpha is in the top byte.
  DrawFrame();
  DWORD early = pulse->GetColor() >> 24;
  SetTick(100000 + 900);
  DrawFrame();
  DWORD late = pulse->GetColor() >> 24;
  EXPECT_GT(early, late);
  // After 100 of 1000 ms the alpha is 255 * 0.9, about 229; after 900 ms it is 255 * 0.1, about
  // 25. Both ticks lie within one period, so no flip comes between them.
  EXPECT_NEAR(static_cast<int>(early), 229, 2);
  EXPECT_NEAR(static_cast<int>(late), 25, 2);
}

}  // namespace
}  // namespace screens_test
