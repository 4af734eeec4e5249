// The dialog class and the dialog stack.
#include "gui/framework/dialog.h"

#include <algorithm>

#include "gui/framework/guistate.h"
#include "gui/framework/root.h"

// Dialogs join the root before the base class creates them and leave it before the base class
// destroys them. Their tab stops form an ordered list without duplicates, which GetNextTabStop
// walks as a ring. The dialog stack is a single instance kept in the library state.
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
    // IsCreated is asked only of a pointer found in the list. With three stops, index 2 leads to
    // (2 + 1) % 3 = 0, the first.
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
