// The dialog class, the dialog stack and the exported dialog functions.
#include "gui/framework/dialog.h"

#include <algorithm>

#include "gui/framework/compiler.h"
#include "gui/framework/gui.h"
#include "gui/framework/guistate.h"
#include "gui/framework/root.h"

bool CGUI_Dialog::OnCreate() {
  CGUI_Root::Attach(this);
  return CGUI_Window::OnCreate();
}

bool CGUI_Dialog::OnDestroy() {
  CGUI_Root::Detach(this);
  return CGUI_Window::OnDestroy();
}

CGUI_Window* CGUI_Dialog::FindControl(const std::string& id) { return FindChild(id); }

bool CGUI_Dialog::AddTabStop(CGUI_Window* window) {
  if (std::find(m_TabStops.begin(), m_TabStops.end(), window) != m_TabStops.end()) return false;
  m_TabStops.push_back(window);
  return true;
}

bool CGUI_Dialog::RemoveTabStop(CGUI_Window* window) {
  auto it = std::find(m_TabStops.begin(), m_TabStops.end(), window);
  if (it == m_TabStops.end()) return false;
  m_TabStops.erase(it);
  return true;
}

CGUI_Window* CGUI_Dialog::GetNextTabStop(CGUI_Window* current) {
  if (m_TabStops.empty()) return current;
  for (std::size_t i = 0; i < m_TabStops.size(); ++i) {
    if (m_TabStops[i] == current && current->IsCreated()) return m_TabStops[(i + 1) % m_TabStops.size()];
  }
  return m_TabStops.front();
}

CGUI_Window* CGUI_DialogStack::Pop() {
  if (m_Entries.empty()) return nullptr;
  CGUI_Window* w = m_Entries.back();
  m_Entries.pop_back();
  return w;
}

CGUI_DialogStack& GUI_GetDialogStack() { return GUI_State().DialogStack; }

// ---- Exports -----------------------------------------------------------------

bool GUI_CreateDialog(const char* id) {
  GUI_STATE& s = GUI_State();
  if (!id || !s.pDialogSet) return false;
  CGUI_Window* dialog = s.Compiler.FindDialog(s.pDialogSet, id);
  if (!dialog) {
    GUI_ReportError("Error : %s", GUI_GetScriptError());
    return false;
  }
  if (dialog->IsCreated()) dialog->Destroy();
  return dialog->Create();
}

bool GUI_DestroyDialog(const char* id) {
  if (!id) return false;
  CGUI_Window* dialog = CGUI_Root::FindChild(id);
  return dialog ? dialog->Destroy() : true;
}

bool GUI_DestroyAllDialog() {
  CGUI_Root::DestroyAll();
  return true;
}

bool GUI_IsDialogCreated(const char* id) { return id && CGUI_Root::FindChild(id) != nullptr; }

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
