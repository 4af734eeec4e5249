#include "gui/screens/scriptconsole.h"

#include <cstdarg>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/frame/frame.h"
#include "game/shell/eventlib.h"
#include "gui/framework/gui.h"
#include "gui/framework/list.h"
#include "gui/framework/root.h"
#include "gui/pending.h"
#include "platform/text.h"
#include "tavrix/tavrix.h"

namespace {

constexpr int kVirtualKeyUp = 38;
constexpr char kOpenKey = '`';

CGUI_List* g_pConsoleList = nullptr;
int g_nLineCount = 0;
// Kept static as the console always had them: one message and its numbered
// line, each at most 1023 characters.
char g_szMessage[1024];
char g_szLine[1024];

}  // namespace

CGUI_List* GUI_GetScriptConsoleList() { return g_pConsoleList; }
int GUI_GetScriptConsoleLineCount() { return g_nLineCount; }

CScriptConsoleDialog::~CScriptConsoleDialog() {
  for (CGUI_Window* child : Children())
    if (child == g_pConsoleList) g_pConsoleList = nullptr;
}

bool CScriptConsoleDialog::OnCreate() {
  g_pConsoleList = dynamic_cast<CGUI_List*>(FindChild("IDC_LIST_MESSAGE"));
  g_nLineCount = 0;
  if (!CSystemMenuDialog::OnCreate()) return false;
  LeaveMouseCursorMode();  // the console keeps the cursor as it was
  SetForeground(true);
  CGUI_Root::SetFocus(FindChild("IDC_EDIT_COMMAND"));
  return true;
}

bool CScriptConsoleDialog::OnDestroy() {
  EnterMouseCursorMode();  // balances the leave of OnCreate
  return CSystemMenuDialog::OnDestroy();
}

bool CScriptConsoleCloseButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  bConsole = 0;
  if (CGUI_Window* dialog = GetParent()) dialog->Destroy();
  return true;
}

bool CScriptCommandEdit::OnCreate() {
  SetCaption("");
  return CGUI_SkinEdit::OnCreate();
}

bool CScriptCommandEdit::OnKeyDown(int key) {
  if (key == kVirtualKeyUp) SetCaption(m_strLastCommand);
  return CGUI_SkinEdit::OnKeyDown(key);
}

bool CScriptCommandEdit::OnChar(char c) {
  if (c != kOpenKey) CGUI_SkinEdit::OnChar(c);
  if (c != '\r') return true;

  std::string line;
  GetCaption(line);
  if (plat::EqualNoCase(line, "show")) {
    if (CGUI_Window* room = CGUI_Root::FindChild("ROOMMENU")) room->SetVisible(room->IsHidden(), true);
  }
  // Every line goes out, "show" and the empty line included.
  std::vector<char> command(line.begin(), line.end());
  command.push_back('\0');
  ExecuteCommand(command.data());
  m_strLastCommand = line;
  SetCaption("");
  return true;
}

void GUI_ScriptMessage(const char* format, ...) {
  if (!g_pConsoleList || !format) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_szMessage, sizeof g_szMessage, format, args);
  va_end(args);
  ++g_nLineCount;
  // "%4d:%s" cut at 1023 characters.
  int prefix = std::snprintf(g_szLine, sizeof g_szLine, "%4d:", g_nLineCount);
  std::size_t room = sizeof g_szLine - 1 - static_cast<std::size_t>(prefix);
  std::size_t length = std::min(std::strlen(g_szMessage), room);
  std::memcpy(g_szLine + prefix, g_szMessage, length);
  g_szLine[prefix + length] = '\0';

  // With no selection AddLine appends; the new line is selected, which
  // scrolls it into view and draws it in the selected-row colour.
  g_pConsoleList->SetCurSel(-1);
  int line = g_pConsoleList->AddLine(g_szLine);
  g_pConsoleList->SetCurSel(line);
  LogAddNewLine("console : %s", g_szLine);
}

void GUI_ShowScriptPanel(bool show) {
  CGUI_Window* console = CGUI_Root::FindChild("SCRIPTCONSOLE");
  if (!console) {
    if (!show) return;
    GUI_CreateDialog("SCRIPTCONSOLE");
  } else if (!show) {
    console->Destroy();
    return;
  }
  CGUI_Root::SetFocus(nullptr);
  bConsole = 0;
  bSystemMenu = 0;
}
