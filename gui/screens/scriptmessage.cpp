// The script console's exports, apart from its classes so that a program
// with a console of its own (the event library's tests) can link the
// screens without them.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/frame/frame.h"
#include "gui/framework/gui.h"
#include "gui/framework/list.h"
#include "gui/framework/root.h"
#include "gui/screens/scriptconsole.h"
#include "tavrix/tavrix.h"

namespace {
// Kept static as the console always had them: one message and its numbered
// line, each at most 1023 characters.
char g_szMessage[1024];
char g_szLine[1024];
}  // namespace

void GUI_ScriptMessage(const char* format, ...) {
  CGUI_List* console = GUI_GetScriptConsoleList();
  if (!console || !format) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_szMessage, sizeof g_szMessage, format, args);
  va_end(args);
  // "%4d:%s" cut at 1023 characters.
  int prefix = std::snprintf(g_szLine, sizeof g_szLine, "%4d:", GUI_NextScriptConsoleLine());
  std::size_t room = sizeof g_szLine - 1 - static_cast<std::size_t>(prefix);
  std::size_t length = std::min(std::strlen(g_szMessage), room);
  std::memcpy(g_szLine + prefix, g_szMessage, length);
  g_szLine[prefix + length] = '\0';

  // With no selection AddLine appends; the new line is selected, which
  // scrolls it into view and draws it in the selected-row colour.
  console->SetCurSel(-1);
  int line = console->AddLine(g_szLine);
  console->SetCurSel(line);
  LogAddNewLine("console : %s", g_szLine);
}

void GUI_ShowScriptPanel(bool show) {
  CGUI_Window* panel = CGUI_Root::FindChild("SCRIPTCONSOLE");
  if (!panel) {
    if (!show) return;
    GUI_CreateDialog("SCRIPTCONSOLE");
  } else if (!show) {
    panel->Destroy();
    return;
  }
  CGUI_Root::SetFocus(nullptr);
  bConsole = 0;
  bSystemMenu = 0;
}
