// The exported navigation on the dialog stack: forward, back, and down to a
// marker. (Apart from the create/destroy functions, so a program or test
// that brings its own navigation links without them.)
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"

bool GUI_NextDialog(const char* id) {
  CGUI_DialogStack& stack = GUI_GetDialogStack();
  if (CGUI_Window* top = stack.Top()) top->Destroy();
  if (!id) {
    stack.Push(nullptr);
    return true;
  }
  if (!GUI_CreateDialog(id)) return false;
  stack.Push(CGUI_Root::FindChild(id));
  return true;
}

bool GUI_PrevDialog(int n, bool reopen) {
  CGUI_DialogStack& stack = GUI_GetDialogStack();
  if (CGUI_Window* top = stack.Pop()) top->Destroy();
  for (int i = 1; i < n && !stack.IsEmpty(); ++i) stack.Pop();
  if (!reopen) return true;
  if (CGUI_Window* top = stack.Top()) return top->Create();
  return true;
}

bool GUI_PumpDialog() {
  CGUI_DialogStack& stack = GUI_GetDialogStack();
  while (CGUI_Window* top = stack.Top()) {
    stack.Pop();
    top->Destroy();
  }
  return true;
}
