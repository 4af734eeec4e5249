// The objects of the library that exist from load to unload: the input
// queue, the dialog stack, the compiler with the handle of the compiled set,
// the last-error text and the texture path buffer. The root window comes
// first, so it outlives everything that can still name a window.
#pragma once

#include "gui/framework/compiler.h"
#include "gui/framework/dialog.h"
#include "gui/framework/inputqueue.h"

struct GUI_STATE {
  GUI_STATE();
  // Releases a set still compiled (the stack is emptied first).
  ~GUI_STATE();

  CGUI_InputQueue Queue;
  CGUI_DialogStack DialogStack;
  CGUI_ScriptCompiler Compiler;
  CGUI_DialogSet* pDialogSet = nullptr;
  char szLastError[4096] = {};
  char szTexPath[1024] = {};
};

GUI_STATE& GUI_State();

// Releases the compiled set (if any): the stack is emptied, so it never names
// a deleted window, then every dialog is destroyed and deleted.
void GUI_ReleaseDialogSet();
