// The library's objects from load to unload.
#include "gui/framework/guistate.h"

#include "gui/framework/root.h"

GUI_STATE::GUI_STATE() {
  // The root is built before this state and so goes after it.
  CGUI_Root::GetWindow();
}

GUI_STATE::~GUI_STATE() {
  DialogStack.Clear();
  if (pDialogSet) {
    Compiler.Release(pDialogSet);
    pDialogSet = nullptr;
  }
}

GUI_STATE& GUI_State() {
  static GUI_STATE state;
  return state;
}

void GUI_ReleaseDialogSet() {
  GUI_STATE& s = GUI_State();
  if (!s.pDialogSet) return;
  s.DialogStack.Clear();
  s.Compiler.Release(s.pDialogSet);
  s.pDialogSet = nullptr;
}
