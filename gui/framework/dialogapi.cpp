// The exported dialog functions that create and destroy dialogs by id.
#include "gui/framework/compiler.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/guistate.h"
#include "gui/framework/root.h"

// Creation looks the id up in the compiled set, whereas destruction and the created query search
// the root, which a dialog joins in OnCreate and leaves in OnDestroy.
bool GUI_CreateDialog(const char* id) {
  GUI_STATE& s = GUI_State();
  if (!id || !s.pDialogSet) return false;
  CGUI_Window* dialog = s.Compiler.FindDialog(s.pDialogSet, id);
  if (!dialog) {
    GUI_ReportError("Error : %s", GUI_GetScriptError());
    return false;
  }
  // Creating an open dialog restarts it.
  if (dialog->IsCreated()) dialog->Destroy();
  return dialog->Create();
}

bool GUI_DestroyDialog(const char* id) {
  if (!id) return false;
  CGUI_Window* dialog = CGUI_Root::FindChild(id);
  // An id not found under the root counts as success.
  return dialog ? dialog->Destroy() : true;
}

bool GUI_DestroyAllDialog() {
  CGUI_Root::DestroyAll();
  return true;
}

bool GUI_IsDialogCreated(const char* id) { return id && CGUI_Root::FindChild(id) != nullptr; }
