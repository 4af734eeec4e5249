#include "gui/screens/scriptconsole.h"

#include <vector>

#include "game/frame/frame.h"
#include "game/shell/eventlib.h"
#include "gui/framework/list.h"
#include "gui/framework/root.h"
#include "game/world/camera.h"
#include "platform/system/text.h"

namespace {

constexpr int kVirtualKeyUp = 38;
constexpr char kOpenKey = '`';

CGUI_List* g_pConsoleList = nullptr;
int g_nLineCount = 0;

}  // namespace

CGUI_List* GUI_GetScriptConsoleList() { return g_pConsoleList; }
int GUI_GetScriptConsoleLineCount() { return g_nLineCount; }
int GUI_NextScriptConsoleLine() { return ++g_nLineCount; }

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
  // The edit is done with the line before it goes out: a command may
  // recompile the UI script, which deletes this edit with its dialog set.
  m_strLastCommand = line;
  SetCaption("");
  // Every line goes out, "show" and the empty line included.
  std::vector<char> command(line.begin(), line.end());
  command.push_back('\0');
  ExecuteCommand(command.data());
  return true;  // nothing of this window is touched after the command
}

