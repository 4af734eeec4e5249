// Minimal versions of the parts that the GUI library calls but that are not
// built yet. Those of the game program and of the network library are weak:
// the real definition, once the program or the library has it, takes their
// place.
// - EnterMouseCursorMode / LeaveMouseCursorMode (program): the counted
//   cursor mode on the program's bMouseCursor flag.
#include "gui/pending.h"

#include "game/frame/frame.h"
#include "game/startup/resdll.h"
#include "gui/framework/gui.h"

#define GUI_PENDING __attribute__((weak))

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

