// The script console: every message numbered on its list and copied into
// the process log, typed lines sent to the game program's ExecuteCommand,
// the last command recalled, and the panel handed to the game as a display.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "game/frame/frame.h"
#include "game/input/input.h"
#include "game/shell/eventlib.h"
#include "game/shell/shell.h"
#include "gui/framework/gui.h"
#include "gui/framework/list.h"
#include "gui/framework/root.h"
#include "gui/screens/scriptconsole.h"
#include "platform/window/winmsg.h"
#include "tavrix/tavrix.h"
#include "tests/gui/options/optionsfixture.h"

namespace options_test {
namespace {

class ScriptConsole : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    m_strLog = m_strFolder + "/net_log.txt";
    InitLog(m_strLog.c_str());
    EnableLog(1);
    bConsole = bSystemMenu = 0;
  }
  void TearDown() override {
    ReleaseLog();
    bConsole = bSystemMenu = 0;
    OptionsTest::TearDown();
  }
  // Opens it as the game program does on the grave key.
  static void Open() {
    bConsole = 1;
    ASSERT_TRUE(GUI_CreateDialog("SCRIPTCONSOLE"));
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    CGUI_List* list = GUI_GetScriptConsoleList();
    for (int i = 0; list && i < list->GetNumLines(); ++i) {
      std::string text;
      list->GetLineText(i, text);
      lines.push_back(text);
    }
    return lines;
  }
  static void Type(const std::string& text) {
    for (char c : text) GUI_Char(c);
    GUI_Update();
  }
  std::string Log() {
    std::ifstream in(m_strLog, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string m_strLog;
};

}  // namespace

TEST_F(ScriptConsole, MessagesAreNumberedSelectedAndLogged) {
  GUI_ScriptMessage("before %s", "any console");  // dropped, not logged
  Open();
  EXPECT_EQ(bSystemMenu, 1);
  GUI_ScriptMessage("first");
  GUI_ScriptMessage("%s %d", "second", 2);
  GUI_ScriptMessage("third");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"   1:first", "   2:second 2", "   3:third"}));
  EXPECT_EQ(GUI_GetScriptConsoleList()->GetCurSel(), 2);
  std::string log = Log();
  EXPECT_EQ(log.find("before"), std::string::npos);
  EXPECT_NE(log.find("console :    1:first\r\nconsole :    2:second 2\r\nconsole :    3:third\r\n"), std::string::npos)
      << log;

  // A message cut at 1023 characters; the five-digit number pushes the text.
  GUI_ScriptMessage("%s", std::string(5000, 'x').c_str());
  EXPECT_EQ(Lines().back(), "   4:" + std::string(1018, 'x'));

  // Closed: still numbered and logged, gone at the next opening.
  bConsole = 0;
  GUI_DestroyDialog("SCRIPTCONSOLE");
  EXPECT_EQ(bSystemMenu, 0);
  GUI_ScriptMessage("while closed");
  EXPECT_NE(Log().find("console :    5:while closed"), std::string::npos);
  Open();
  EXPECT_TRUE(Lines().empty());
  for (int i = 0; i < 10000; ++i) GUI_ScriptMessage("m");
  EXPECT_EQ(Lines().back(), "10000:m");
}

namespace {
std::vector<std::string> g_executed;
// The line on which the stand-in recompiles the UI script, as a command of
// the game may; empty for none.
std::string g_recompileOn;
bool g_recompiled = false;
}  // namespace

// What the stand-in event library ("eventfake.dll") records: its EVT_Execute
// writes "> <line>".
extern "C" __attribute__((visibility("default"))) void FakeEventRecord(const char* call) {
  std::string text = call;
  if (text.rfind("> ", 0) != 0) return;
  g_executed.push_back(text.substr(2));
  if (!g_recompileOn.empty() && text.substr(2) == g_recompileOn) g_recompiled = GUI_Compile();
}

// Typed lines go to ExecuteCommand, which hands them to the event library
// through the program's binding.
TEST_F(ScriptConsole, TypedLinesReachExecuteCommandAndUpRecallsTheLast) {
  g_executed.clear();
  ASSERT_EQ(LoadEventHandler("eventfake.dll"), 1);
  Open();
  EXPECT_EQ(CGUI_Root::GetFocus(), Created("SCRIPTCONSOLE", "IDC_EDIT_COMMAND"));
  Type("s_exe `data/x.txt\r");
  Type("\r");
  GUI_KeyDown(38);  // Up: the last command, the empty line
  GUI_Update();
  Type("ai bot1 default\r");
  GUI_KeyDown(38);
  GUI_Update();
  Type("\r");
  ReleaseEventHandler();
  EXPECT_EQ(g_executed, (std::vector<std::string>{"s_exe data/x.txt", "", "ai bot1 default", "ai bot1 default"}));
}

// A command that recompiles the UI script deletes the console with its dialog
// set while the console's own handler is still running: the handler must not
// touch the edit afterwards (the sanitizer build sees any such write).
TEST_F(ScriptConsole, ACommandThatRecompilesTheScriptLeavesTheConsoleAlone) {
  g_executed.clear();
  g_recompiled = false;
  g_recompileOn = "reload";
  ASSERT_EQ(LoadEventHandler("eventfake.dll"), 1);
  Open();
  Type("reload\rnext\r");  // the second line finds no focus: it goes nowhere
  g_recompileOn.clear();
  ReleaseEventHandler();
  EXPECT_TRUE(g_recompiled);
  EXPECT_EQ(g_executed, std::vector<std::string>{"reload"});
  EXPECT_EQ(CGUI_Root::GetFocus(), nullptr);
  EXPECT_FALSE(GUI_IsDialogCreated("SCRIPTCONSOLE"));
  // The new set's console opens with an empty edit and no last command.
  Open();
  auto* edit = dynamic_cast<CScriptCommandEdit*>(Created("SCRIPTCONSOLE", "IDC_EDIT_COMMAND"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->LastCommand(), "");
  EXPECT_EQ(edit->CaptionRef(), "");
}

// From the keyboard as the player types: the window system's text and keys
// become the program's messages; Enter sends the line.
TEST_F(ScriptConsole, ALineTypedOnTheKeyboardIsSentByEnter) {
  g_executed.clear();
  ASSERT_EQ(LoadEventHandler("eventfake.dll"), 1);
  Open();
  MSG msg;
  while (plat::PeekMessage(&msg)) {
  }
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "s_list");
  SDL_PushEvent(&text);
  for (SDL_Keycode key : {SDLK_RETURN, SDLK_KP_ENTER}) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = key;
    SDL_PushEvent(&down);
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    SDL_PushEvent(&up);
  }
  bProcessWindowMessages = true;
  while (plat::PeekMessage(&msg)) MainWndProc(msg);
  bProcessWindowMessages = false;
  GUI_Update();
  ReleaseEventHandler();
  EXPECT_EQ(g_executed, (std::vector<std::string>{"s_list", ""}));
}

TEST_F(ScriptConsole, ShowTogglesACreatedRoomAndIsExecutedToo) {
  g_executed.clear();
  ASSERT_EQ(LoadEventHandler("eventfake.dll"), 1);
  ASSERT_TRUE(GUI_CreateDialog("ROOMMENU"));
  Open();
  CGUI_Window* room = CGUI_Root::FindChild("ROOMMENU");
  ASSERT_NE(room, nullptr);
  Type("SHOW\r");
  EXPECT_TRUE(room->IsHidden());
  Type("show\r");
  EXPECT_FALSE(room->IsHidden());
  ReleaseEventHandler();
  EXPECT_EQ(g_executed, (std::vector<std::string>{"SHOW", "show"}));
}

TEST_F(ScriptConsole, PanelAsDisplayGivesTheKeyboardBackAndCloseButtonCloses) {
  GUI_ShowScriptPanel(false);  // nothing to close
  EXPECT_FALSE(GUI_IsDialogCreated("SCRIPTCONSOLE"));
  GUI_ShowScriptPanel(true);  // created as a display
  EXPECT_TRUE(GUI_IsDialogCreated("SCRIPTCONSOLE"));
  EXPECT_EQ(CGUI_Root::GetFocus(), nullptr);
  EXPECT_EQ(bConsole, 0);
  EXPECT_EQ(bSystemMenu, 0);
  GUI_ScriptMessage("shown");
  EXPECT_EQ(Lines(), std::vector<std::string>{"   1:shown"});

  Open();  // the grave key: keyboard again, list emptied
  EXPECT_TRUE(Lines().empty());
  GUI_ShowScriptPanel(true);
  EXPECT_EQ(bConsole, 0);
  EXPECT_TRUE(GUI_IsDialogCreated("SCRIPTCONSOLE"));

  Open();
  ClickControl("SCRIPTCONSOLE", "IDC_BUTTON_CLOSE");
  EXPECT_FALSE(GUI_IsDialogCreated("SCRIPTCONSOLE"));
  EXPECT_EQ(bConsole, 0);
  GUI_ShowScriptPanel(true);
  GUI_ShowScriptPanel(false);
  EXPECT_FALSE(GUI_IsDialogCreated("SCRIPTCONSOLE"));
}

// The panel takes the top quarter of the screen and nothing below it.
TEST_F(ScriptConsole, PanelCoversTheTopQuarter) {
  Open();
  for (const char* line : {"> s_exe data/script/mission/m01.txt", "Compile 'data/script/mission/m01.txt'...",
                           "    No Errors"})
    GUI_ScriptMessage("%s", line);
  plat::Image shot = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(shot, "script_console.png"));
  EXPECT_GT(Lit(shot, 0, 0, shot.width, shot.height / 4), shot.width * shot.height / 8);
  EXPECT_EQ(Lit(shot, 0, shot.height / 4 + 2, shot.width, shot.height), 0);
}

// After the dialog set is released the list is gone: a message is dropped.
TEST_F(ScriptConsole, MessagesAfterTheDialogSetIsReleasedAreDropped) {
  Open();
  GUI_ScriptMessage("kept");
  ASSERT_NE(GUI_GetScriptConsoleList(), nullptr);
  GUI_DestroyAllDialog();
  ASSERT_TRUE(LoadGameScript());  // a new dialog set
  EXPECT_EQ(GUI_GetScriptConsoleList(), nullptr);
  GUI_ScriptMessage("dropped");
  EXPECT_EQ(Log().find("dropped"), std::string::npos);
}

}  // namespace options_test
