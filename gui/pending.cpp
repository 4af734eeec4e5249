// Minimal versions of the parts that the GUI library calls but that are not
// built yet. Those of the game program and of the network library are weak:
// the real definition, once the program or the library has it, takes their
// place.
// - GUI_EnterChatMode / GUI_LeaveChatMode do nothing: there is no in-match
//   chat overlay yet.
// - GUI_EventMessage1 / GUI_EventMessage3 / GUI_SetPlayMark drop what they
//   are given: the HUD has no timed message lines and no play mark yet.
// - EnterMouseCursorMode / LeaveMouseCursorMode (program): the counted
//   cursor mode on the program's bMouseCursor flag.
#include "gui/pending.h"

#include "game/frame/frame.h"
#include "game/startup/resdll.h"
#include "gui/framework/gui.h"

#define GUI_PENDING __attribute__((weak))

void GUI_EnterChatMode() {}
void GUI_LeaveChatMode() {}
void GUI_EventMessage1(char*, unsigned long, unsigned long) {}
void GUI_EventMessage3(char*, unsigned long, unsigned long) {}
void GUI_SetPlayMark(char*, unsigned long) {}

namespace {
int g_nCursorCount = 0;
}

GUI_PENDING void EnterMouseCursorMode() {
  if (++g_nCursorCount == 1) bMouseCursor = 1;
}

GUI_PENDING void LeaveMouseCursorMode() {
  if (g_nCursorCount == 1) bMouseCursor = 0;
  if (g_nCursorCount > 0) --g_nCursorCount;
}

