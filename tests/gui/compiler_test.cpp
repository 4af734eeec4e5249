// The UI script compiler: what valid scripts build, and the exact error text
// and position of invalid ones.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/framework/edit.h"
#include "tests/gui/gui_fixture.h"

namespace {

using gui_test::GuiTest;

// One line per window: "class id 'caption' x,y,w,h" and the flags that
// differ from the defaults; dialogs in id order, controls in list order.
std::string Describe(CGUI_DialogSet* set) {
  std::string out;
  // Writes one window, dialog or control alike. The casts further down add what the window's own
  // class offers.
  auto line = [&](CGUI_Window* w, const char* indent) {
    float r[4];
    w->GetRegion(r);
    char buf[512];
    // %g prints six significant digits, so 0.1f comes out as 0.1 and 1.0f as 1, which is how the
    // expected trees spell them. A line over 511 characters is cut here; the flags still follow,
    // as they are appended to out directly.
    std::snprintf(buf, sizeof buf, "%s%s %s '%s' %g,%g,%g,%g", indent, w->ClassNameRef().c_str(), w->IdRef().c_str(),
                  w->CaptionRef().c_str(), r[0], r[1], r[2], r[3]);
    out += buf;
    if (w->IsHidden()) out += " hidden";
    if (!w->IsHitTest()) out += " nohit";
    if (w->IsForeground()) out += " fg";
    if (auto* c = dynamic_cast<CGUI_Control*>(w)) {
      if (c->IsTabStop()) out += " tab";
      if (c->IsAutoSize()) out += " auto";
      // 9 is what a control has without an align flag. In the cases below CF_ALIGN_RIGHT gives 10
      // and CF_ALIGN_VCENTER gives 33.
      if (c->GetAlign() != 9) out += " align" + std::to_string(c->GetAlign());
      // Each PARAM line of the script is a list of its own: PARAM 1, 2.5 followed by PARAM -7
      // prints as [i1,f2.5] [i-7]. The letter in front of a value is its type, so an integer read
      // as a float would show.
      for (int i = 0; i < c->GetNumParamLists(); ++i) {
        out += " [";
        for (const CGUI_ParamList::NODE* n = c->GetParamList(i)->GetHead(); n; n = n->pNext) {
          const CGUI_Param* p = n->pParam;
          if (p->GetType() == CGUI_Param::INTEGER) out += "i" + std::to_string(p->GetInteger());
          if (p->GetType() == CGUI_Param::FLOAT) {
            // The earlier text in buf is already copied to out, so the buffer can be used again.
            std::snprintf(buf, sizeof buf, "f%g", p->GetFloat());
            out += buf;
          }
          if (p->GetType() == CGUI_Param::STRING) out += std::string("s'") + p->GetString() + "'";
          if (n->pNext) out += ",";
        }
        out += "]";
      }
    }
    // The edit styles are read from edits alone. ES_NUMBER on a STATIC therefore leaves no trace
    // in the output.
    if (auto* e = dynamic_cast<CGUI_Edit*>(w)) {
      if (e->IsNumberStyle()) out += " number";
      if (e->IsPasswordStyle()) out += " password";
    }
    out += "\n";
  };
  for (auto& d : set->Dialogs) {
    line(d.second, "");
    for (CGUI_Window* c : d.second->Children()) line(c, "  ");
  }
  return out;
}

// A script that must compile, with the exact Describe text of the set it builds.
struct ValidCase {
  const char* name;
  const char* script;
  const char* tree;
};

// An empty script is valid and gives a set without dialogs, not a failure. The larger cases also
// fix that a leading plus is accepted (+0.5 prints as 0.5), that an unknown flag word is passed
// over, and that a string may hold commas, line breaks and keywords.
const ValidCase kValid[] = {
    {"empty file", "", ""},
    {"only comments and line breaks", "// one\r\n/* two\n lines */\n\n/**/\n", ""},
    {"one dialog without controls", "DIALOG \"Title\" DLG1 0.0, 0.0, 1.0, 1.0 BEGIN END",
     "DIALOG DLG1 'Title' 0,0,1,1\n"},
    {"dialog flags, control flags and PARAM lines",
     "DIALOG \"Menu\" MENU1 WF_FOREGROUND|WF_NOHITTEST 0.1, 0.2, 0.5, 0.5\n"
     "BEGIN\n"
     "  PUSHBUTTON \"OK\" IDC_OK CF_TABSTOP|CF_ALIGN_RIGHT|WF_HIDE 0.25, +0.5, 0.2, -0.1\n"
     "    PARAM 1, 2.5, \"text, with comma\"\n"
     "    PARAM -7\n"
     "  EDIT \"12\" IDC_EDIT ES_NUMBER|ES_PASSWORD|CF_AUTOSIZE|CF_ALIGN_VCENTER 0.0, 0.0, 0.3, 0.1\n"
     "  STATIC \"s\" IDC_ST ES_NUMBER|UNKNOWN_FLAG 0.0, 0.0, 0.1, 0.1\n"
     "END\n",
     "DIALOG MENU1 'Menu' 0.1,0.2,0.5,0.5 nohit fg\n"
     "  PUSHBUTTON IDC_OK 'OK' 0.25,0.5,0.2,-0.1 hidden tab align10 [i1,f2.5,s'text, with comma'] [i-7]\n"
     "  EDIT IDC_EDIT '12' 0,0,0.3,0.1 auto align33 number password\n"
     "  STATIC IDC_ST 's' 0,0,0.1,0.1\n"},
    {"CF_TABSTOP on a dialog is ignored; a second dialog of an id is dropped",
     "DIALOG \"first\" DLG_A CF_TABSTOP 0.0, 0.0, 1.0, 1.0 BEGIN END\n"
     "DIALOG \"second\" DLG_A 0.0, 0.0, 1.0, 1.0 BEGIN CUSTOM \"x\" C1 0.0, 0.0, 0.1, 0.1 END\n"
     "DIALOG \"other\" DLG_B 0.0, 0.0, 1.0, 1.0 BEGIN END\n",
     "DIALOG DLG_A 'first' 0,0,1,1\n"
     "DIALOG DLG_B 'other' 0,0,1,1\n"},
    {"a string over lines and keywords inside it",
     "DIALOG \"two\nlines END\" D2 0.0, 0.0, 1.0, 1.0 BEGIN END", "DIALOG D2 'two\nlines END' 0,0,1,1\n"},
};

// A script that fails to load ends the whole test, since there is no tree to describe, while a
// wrong tree lets the remaining cases run.
TEST_F(GuiTest, ValidScriptsBuildTheirDialogTrees) {
  for (const ValidCase& c : kValid) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(c.script)) << GUI_GetScriptError();
    EXPECT_EQ(Describe(GUI_State().pDialogSet), c.tree);
    // Compiling builds the windows but does not create them; that is left to the dialog functions.
    for (auto& d : GUI_State().pDialogSet->Dialogs) EXPECT_FALSE(d.second->IsCreated());
  }
}

TEST_F(GuiTest, ControlsGetTheirDialogsOriginAndOrder) {
  ASSERT_TRUE(Load("DIALOG \"d\" D1 0.1, 0.2, 0.5, 0.5 BEGIN\n"
                   " CUSTOM \"a\" C1 0.1, 0.1, 0.1, 0.1\n CUSTOM \"b\" C2 0.2, 0.2, 0.1, 0.1\nEND"));
  CGUI_Window* d = Dialog("D1");
  // Checked with ASSERT because the lines below index the children.
  ASSERT_EQ(d->Children().size(), 2u);
  EXPECT_EQ(d->Children()[0]->IdRef(), "C1");
  float origin[2];
  // The origin is the position of the dialog, 0.1, 0.2, and not the control's own 0.2, 0.2, which
  // stays relative to it.
  d->Children()[1]->GetOrigin(origin);
  EXPECT_FLOAT_EQ(origin[0], 0.1f);
  EXPECT_FLOAT_EQ(origin[1], 0.2f);
}

// A type factory that notes the class word of every window it builds.
class CNotingFactory : public CGUI_WindowFactory {
 public:
  // The vector stays the caller's and has to outlive every window built through this factory.
  CNotingFactory(const std::string& classWord, std::vector<std::string>* built)
      : CGUI_WindowFactory(classWord, ""), m_pBuilt(built) {}
  // Any class word other than DIALOG gets a CGUI_Custom, which is enough here because the tests
  // look at order, children and ids.
  CGUI_Window* Create() override {
    m_pBuilt->push_back(m_strClassName);
    if (m_strClassName == "DIALOG") return new CGUI_Dialog;
    return new CGUI_Custom;
  }

 private:
  std::vector<std::string>* m_pBuilt;
};

TEST_F(GuiTest, ADialogsControlsAreBuiltBeforeTheDialog) {
  // The script is evaluated bottom-up: each control of a dialog exists
  // before the dialog that receives them, dialog after dialog.
  std::vector<std::string> built;
  // Passing true replaces the factory already registered for the word; with false the registration
  // would be refused.
  GUI_GetClassRegistry()->RegisterType(new CNotingFactory("DIALOG", &built), true);
  GUI_GetClassRegistry()->RegisterType(new CNotingFactory("CUSTOM", &built), true);
  ASSERT_TRUE(Load("DIALOG \"d\" D1 0.0, 0.0, 1.0, 1.0 BEGIN\n"
                   " CUSTOM \"a\" C1 0.1, 0.1, 0.1, 0.1\n CUSTOM \"b\" C2 0.2, 0.2, 0.1, 0.1\nEND\n"
                   "DIALOG \"e\" D2 0.0, 0.0, 1.0, 1.0 BEGIN CUSTOM \"c\" C3 0.1, 0.1, 0.1, 0.1 END"))
      << GUI_GetScriptError();
  // C1 and C2 come before D1, then C3 before D2.
  EXPECT_EQ(built, (std::vector<std::string>{"CUSTOM", "CUSTOM", "DIALOG", "CUSTOM", "DIALOG"}));
  EXPECT_EQ(Dialog("D1")->Children().size(), 2u);
  EXPECT_EQ(Dialog("D2")->Children()[0]->IdRef(), "C3");
}

// A script that must fail, with the whole error text, including the line and column, both counted
// from 1.
struct InvalidCase {
  const char* name;
  const char* script;
  const char* error;
};

const InvalidCase kInvalid[] = {
    {"integers in a region", "DIALOG \"c\" DLG1 0, 0, 1, 1 BEGIN END",
     "Error (1, 17) : INTEGER (0) is not expected here."},
    {"the word MENU", "\n  MENU", "Error (2, 3) : MENU (MENU) is not expected here."},
    {"a character that starts no token", "DIALOG \"c\" DLG1 0.0, 0.0, 1.0, 1.0 BEGIN ; END",
     "Error (1, 42) : failed (;) is not expected here."},
    {"a one-letter word", "DIALOG \"c\" D 0.0, 0.0, 1.0, 1.0 BEGIN END", "Error (1, 12) : failed (D ) is not expected here."},
    {"positions after comments of both kinds", "// a\n/* b\n\n*/ DIALOG \"c\" DLG1 0.0 BEGIN",
     "Error (4, 22) : BEGIN (BEGIN) is not expected here."},
    {"a lone carriage return", "DIALOG\r\"c\"", "Error (1, 7) : failed (\r\") is not expected here."},
    {"a lower-case keyword is a word", "dialog \"c\" DLG1 0.0, 0.0, 1.0, 1.0 BEGIN END",
     "Error (1, 1) : CHARS (dialog) is not expected here."},
    {"input that ends inside a dialog", "DIALOG \"c\" DLG1 0.0, 0.0, 1.0, 1.0 BEGIN",
     "error : Unexpected end-of-file"},
    {"a block comment that never ends", "/***/ DIALOG \"c\" DLG1 0.0, 0.0, 1.0, 1.0 BEGIN END",
     "Error (1, 1) : failed (/***/ DIALOG \"c\" DLG1 0.0, 0.0, 1.0, 1.0 BEGIN END) is not expected here."},
    {"a class word nothing answers", "DIALOG \"c\" DLG1 0.0, 0.0, 1.0, 1.0 BEGIN\n  NOSUCHCLASS \"x\" C1 0.0, 0.0, 0.1, 0.1\nEND",
     "Error (2, 3) : window class NOSUCHCLASS is not registered."},
};

TEST_F(GuiTest, InvalidScriptsGiveTheExactErrorAndNoSet) {
  for (const InvalidCase& c : kInvalid) {
    SCOPED_TRACE(c.name);
    // Stale text goes in first, so a failure that leaves the old message in place does not pass.
    GUI_SetScriptError("%s", "stale");
    EXPECT_FALSE(Load(c.script));
    EXPECT_STREQ(GUI_GetScriptError(), c.error);
  }
}

TEST_F(GuiTest, DamagedScriptsNeverCrash) {
  std::string longWord(10 * 1024 * 1024, 'A');
  std::string longString = "DIALOG \"" + std::string(10 * 1024 * 1024, 'x') + "\" D1 0.0, 0.0, 1.0, 1.0 BEGIN END";
  std::string manyDialogs;
  // The ids differ, so no dialog is dropped as a duplicate, and each has at least two characters,
  // since a one-letter word is no token.
  for (int i = 0; i < 2000; ++i) manyDialogs += "DIALOG \"c\" D" + std::to_string(i) + " 0.0, 0.0, 1.0, 1.0 BEGIN END\n";
  std::string longParam = "DIALOG \"c\" D1 0.0, 0.0, 1.0, 1.0 BEGIN CUSTOM \"x\" C1 0.0, 0.0, 0.1, 0.1 PARAM 1";
  while (longParam.size() < 1024 * 1024) longParam += ",2";
  std::string bytes;
  // The values run from 1 to 255: a zero byte would end the C string early and hide the rest from
  // the compiler. The formula is fixed, so every run sees the same bytes.
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919 + 13) % 255 + 1);
  EXPECT_FALSE(Load(longWord.c_str()));
  // The first 25 characters are the position, the token name and three letters of the word.
  EXPECT_EQ(std::string(GUI_GetScriptError()).substr(0, 25), "Error (1, 1) : CHARS (AAA");
  // The message quotes the 10 MiB word but is cut to 4095 characters, which with the terminator
  // makes 4096.
  EXPECT_EQ(std::strlen(GUI_GetScriptError()), 4095u);
  ASSERT_TRUE(Load(longString.c_str()));
  EXPECT_EQ(Dialog("D1")->CaptionRef().size(), 10u * 1024 * 1024);
  ASSERT_TRUE(Load((longParam + " END").c_str()));
  // The script is 79 characters long before the loop. Adding ",2" until it reaches 1048576 takes
  // 524249 rounds, and the leading 1 makes 524250 values.
  EXPECT_EQ(static_cast<CGUI_Control*>(Control("D1", "C1"))->GetParamList(0)->GetCount(), 524250);
  EXPECT_FALSE(Load(longParam.c_str()));  // cut inside the dialog
  EXPECT_STREQ(GUI_GetScriptError(), "error : Unexpected end-of-file");
  ASSERT_TRUE(Load(manyDialogs.c_str()));
  EXPECT_EQ(GUI_State().pDialogSet->Dialogs.size(), 2000u);
  EXPECT_FALSE(Load(bytes.c_str()));
  // The full text has 90890 characters. The cut at 45452 falls right after the caption of D1012,
  // so a dialog has begun but has no id yet.
  EXPECT_FALSE(Load(manyDialogs.substr(0, manyDialogs.size() / 2 + 7).c_str()));  // truncated
}

}  // namespace
