// The library's entry points around the dialogs: GUI_Compile from the data
// archive with its error texts, the last-error and texture-path buffers, the
// wrapper classes and the info tables.
#include <cstring>
#include <string>

#include "Engine/archive/dvamanager.h"
#include "gui/framework/gui.h"
#include "game/startup/archives.h"
#include "gui/framework/edit.h"
#include "gui/framework/infotables.h"
#include "tests/Engine/archive/dvatestutil.h"
#include "tests/gui/gui_fixture.h"

#include "game/equipment/registry.h"

namespace {

using gui_test::Events;
using gui_test::GuiTest;

// Drives the GUI library through its free functions and compares what comes back: error texts,
// buffer lengths, cursor positions and table entries. The compile tests depend on the global
// QuarnDataDVA, which must point at an open archive before GUI_Compile reads the script. This
// fixture installs an empty archive there and owns it until TearDown, while PutScript fills in the
// script a test wants compiled. The remaining tests load scripts as text or call the buffers and
// tables directly. Those are shared process state, so each test sets the values it later expects.
class GuiArchive : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    std::string dir = dvatest::FreshDir("gui");
    QuarnDataDVA = new CDVA_Manager;
    ASSERT_TRUE(QuarnDataDVA->Open((dir + "/quarndata.dva").c_str(), false));
  }
  void TearDown() override {
    GuiTest::TearDown();
    delete QuarnDataDVA;
    QuarnDataDVA = nullptr;
  }
  static void PutScript(const std::string& text) {
    // Parents go in before children. The results are ignored on purpose of the check below: only
    // adding the script itself has to succeed, also when a test calls this a second time.
    for (const char* dir : {"data/", "data/script/", "data/script/ui/"}) QuarnDataDVA->Add(dir, nullptr, 0, true, nullptr);
    ASSERT_TRUE(QuarnDataDVA->Add("data/script/ui/ui_script.txt", text.data(), static_cast<int>(text.size()), true,
                                  nullptr));
  }
};

TEST_F(GuiArchive, CompileReadsTheScriptAndReportsItsErrors) {
  // The archive is open but still empty, so the compile fails on the missing script.
  EXPECT_FALSE(GUI_Compile());
  EXPECT_STREQ(GUI_GetLastError(), "Compile Error : data/script/ui/ui_script.txt not found");

  PutScript("DIALOG \"m\" MAINMENU 0.0, 0.0, 1.0, 1.0 BEGIN CUSTOM \"b\" IDC_B 0.0, 0.0, 0.1, 0.1 END");
  ASSERT_TRUE(GUI_Compile()) << GUI_GetLastError();
  ASSERT_TRUE(GUI_NextDialog("MAINMENU"));
  CGUI_Window* first = CGUI_Root::FindChild("MAINMENU");
  ASSERT_NE(first, nullptr);

  // A second compile releases the first set (its created dialog destroyed and
  // the stack emptied) before it reads the file again.
  PutScript("DIALOG \"m\" MAINMENU 0.0, 0.0, 1.0, 1.0 BEGIN 1 END");
  EXPECT_FALSE(GUI_Compile());
  // The position is line and column, both counted from 1: the stray 1 after BEGIN is the 46th
  // character of the script's only line.
  EXPECT_STREQ(GUI_GetLastError(), "Compile Error : Error (1, 46) : INTEGER (1) is not expected here.");
  EXPECT_TRUE(CGUI_Root::GetWindow()->Children().empty());
  EXPECT_FALSE(GUI_CreateDialog("MAINMENU"));
  // Going back with nothing left on the stack still reports success.
  EXPECT_TRUE(GUI_PrevDialog(1, true));
}

// The UI script of the generated data set, read from the game folder's
// archive as the program reads it.
TEST_F(GuiTest, TheDataSetsScriptCompilesWithTheMainMenu) {
  CDVA_Manager* saved = QuarnDataDVA;
  QuarnDataDVA = new CDVA_Manager;
  ASSERT_TRUE(QuarnDataDVA->Open(QUARN_GAME_FOLDER "/quarndata.dva", true));
  bool compiled = GUI_Compile();
  delete QuarnDataDVA;
  // The global is restored before the result is asserted, because a failing ASSERT_TRUE returns at
  // once and would leave it pointing at the deleted archive. The dialog below is then created from
  // the compiled script alone.
  QuarnDataDVA = saved;
  ASSERT_TRUE(compiled) << GUI_GetLastError();
  ASSERT_TRUE(GUI_NextDialog("MAINMENU"));
  // The menu's buttons are tab stops in script order.
  auto* menu = static_cast<CGUI_Dialog*>(CGUI_Root::FindChild("MAINMENU"));
  // Must stop the test when empty, since front() on an empty container is undefined.
  ASSERT_FALSE(menu->TabStops().empty());
  EXPECT_EQ(menu->TabStops().front()->IdRef(), "IDC_BUTTON_MAINSINGLEPLAY");
}

TEST(GuiLibrary, ErrorTextAndTexturePathStayInTheirBuffers) {
  GUI_ReportError("%s %d", "code", 7);
  EXPECT_STREQ(GUI_GetLastError(), "code 7");
  std::string huge(10000, 'x');
  GUI_ReportError("%s", huge.c_str());
  // 4095 characters plus the terminator: the text is cut to a 4096-byte buffer.
  EXPECT_EQ(std::strlen(GUI_GetLastError()), 4095u);
  char* first = GUI_GetTexPath("a.tga");
  EXPECT_STREQ(first, "menu/a.tga");
  GUI_GetTexPath("b.tga");
  EXPECT_STREQ(first, "menu/b.tga");  // one buffer, overwritten by every call
  // The prefix counts towards the limit: "menu/" takes 5 of the 1023 characters, leaving 1018 of
  // the name.
  EXPECT_EQ(std::strlen(GUI_GetTexPath(huge.c_str())), 1023u);
}

TEST_F(GuiTest, WrappersWorkOnWindowsBehindHandles) {
  // The drawn types read their look from PARAM lines.
  ASSERT_TRUE(Load("DIALOG \"\" D1 0.0, 0.0, 1.0, 1.0 BEGIN\n"
                   " EDIT \"abc\" E1 0.0, 0.0, 0.1, 0.1 PARAM \"SYSTEM\", 0.01, 0.023 PARAM \"null\"\n"
                   " STATIC \"label\" S1 0.0, 0.0, 0.1, 0.1 PARAM \"SYSTEM\", 0.01, 0.023\nEND"));
  ASSERT_TRUE(GUI_CreateDialog("D1"));
  EXPECT_EQ(GUI_GetFocusWindow(), nullptr);
  CGUI_Root::SetFocus(Control("D1", "E1"));
  CGUI_Wrapper_Edit edit(GUI_GetFocusWindow());
  CGUI_Wrapper_Window label(Control("D1", "S1"));
  EXPECT_TRUE(edit.IsEditable());
  EXPECT_FALSE(label.IsEditable());
  char buf[8];
  // The filler shows which bytes GetCaption leaves untouched.
  std::memset(buf, '#', sizeof buf);
  EXPECT_TRUE(label.GetCaption(buf, 3));
  EXPECT_EQ(std::string(buf, 4), "lab#");  // strncpy-like: no terminator when full
  EXPECT_TRUE(label.GetCaption(buf, 8));
  EXPECT_STREQ(buf, "label");
  char text[] = "hello";
  EXPECT_TRUE(edit.SetCaption(text));
  // Setting a caption moves the cursor behind its last character, here 5 for "hello".
  EXPECT_EQ(edit.GetCursor(), 5);
  EXPECT_TRUE(edit.SetCursor(2));
  EXPECT_EQ(edit.GetCursor(), 2);
  EXPECT_TRUE(edit.IsCompositionAvailable());
  auto* e = static_cast<CGUI_Edit*>(Control("D1", "E1"));
  struct {
    // Lengths up to 1024 are answered as they are; from 1025 on the answer is 0, not a clamped
    // 1024.
    int maxLength, answer;
  } limits[] = {{1024, 1024}, {1025, 0}, {65535, 0}, {16, 16}};
  for (auto l : limits) {
    e->SetMaxLength(l.maxLength);
    EXPECT_EQ(edit.GetMaxNumChar(), l.answer);
  }
  CGUI_Wrapper_Edit copy = edit;  // copies name the same window
  EXPECT_EQ(copy.GetCursor(), 2);
}

TEST(GuiInfoTables, SlotsTeamsAndOptions) {
  EXPECT_EQ(GUI_GetClientInfo(8), nullptr);
  EXPECT_EQ(GUI_GetClientInfo(-1), nullptr);
  EXPECT_FALSE(GUI_InitClientInfo(8, 0));
  // Dirties the slot first, so the checks after GUI_InitClientInfo prove a reset and not just
  // untouched defaults.
  std::strcpy(GUI_GetClientInfo(3)->szName, "pilot");
  GUI_GetClientInfo(3)->byReady = 1;
  ASSERT_TRUE(GUI_InitClientInfo(3, 1));
  const SGUI_ClientInfo* c = GUI_GetClientInfo(3);
  EXPECT_EQ(c->nKind, 1);
  EXPECT_STREQ(c->szName, "");
  // The ids reset to -1, unlike the team, which resets to 0.
  EXPECT_EQ(c->nCharacterId, -1);
  EXPECT_EQ(c->nLeftOptionId, -1);
  EXPECT_EQ(c->nRightOptionId, -1);
  EXPECT_EQ(c->nTeam, 0);
  EXPECT_EQ(c->byReady, 0);

  // Nine entries, because the last GUI_InitTeamColor call passes a count of 9; colours without an
  // initialiser are zero.
  unsigned long colours[9] = {0xFFFF0000, 0xFF0000FF};
  char red[] = "RED", blue[] = "BLUE_AND_A_VERY_LONG_NAME";
  char* names[9] = {red, blue, red, red, red, red, red, red, red};
  GUI_InitTeamColor(2, colours, names);
  EXPECT_EQ(GUI_GetNumTeamColor(), 2);
  EXPECT_EQ(GUI_GetTeamColorByID(1), 0xFF0000FFu);
  // Names are cut to 15 characters.
  EXPECT_STREQ(GUI_GetTeamColorNameByID(1), "BLUE_AND_A_VERY");
  // An id outside the table gets a fixed colour and the name "NONE" instead of a failure.
  EXPECT_EQ(GUI_GetTeamColorByID(1003), 0xFFFFBD1Eu);
  EXPECT_STREQ(GUI_GetTeamColorNameByID(1003), "NONE");
  GUI_InitTeamColor(9, colours, names);
  // A count of 9 is clamped to 8.
  EXPECT_EQ(GUI_GetNumTeamColor(), 8);

  // The game program's option list, from a definition text of 20 options.
  std::string text;
  for (int i = 0; i < 20; ++i) {
    std::string t = "\"option" + std::to_string(i) + "\"";
    text += "OPTION { NAME " + t + " DESC " + t + " ICON " + t + " LARGEICON " + t + " PARAM { 1 } }\n";
  }
  {
    // The registry lives only in this block, and the global pointer is cleared before it is
    // destroyed. The checks that follow therefore read the info table with the registry already
    // gone.
    COPT_Registry registry;
    ASSERT_EQ(registry.ReadOptionText(text.c_str()), 1);
    int id = 100;
    // Numbers the descriptions from 100 in list order, so ids differ from indexes: option 19 gets
    // 100 + 19 = 119, expected below for both sides.
    for (COPT_OptionDesc* d = registry.GetDescHead(); d; d = d->pNext) d->nId = id++;
    pOptionRegistry = &registry;
    GUI_InitOptionInfo();
    pOptionRegistry = nullptr;
  }
  EXPECT_EQ(GUI_GetNumOptions(), 20);
  EXPECT_EQ(GUI_GetNumAvailableOptions(), 20);
  const SGUI_OptionInfo* o = GUI_GetOptionInfo(19);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->byValid, 1);
  EXPECT_EQ(o->nIndex, 19);
  EXPECT_STREQ(o->szName, "option19");
  EXPECT_EQ(o->nLeftId, 119);
  EXPECT_EQ(o->nRightId, 119);
  EXPECT_EQ(GUI_GetOptionInfo(20), nullptr);
  // With all 20 options available, the first available one is the very same entry as option 0, not
  // a copy.
  EXPECT_EQ(GUI_GetAvailableOptionInfo(0), GUI_GetOptionInfo(0));
}

}  // namespace
