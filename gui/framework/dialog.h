// CGUI_Dialog: a window of class "DIALOG" whose children are its controls,
// with its list of tab stops (not owned; in the order the controls were
// first created). A dialog attaches itself to the root window when created
// and detaches when destroyed. CGUI_DialogStack: the menu navigation behind
// GUI_NextDialog / GUI_PrevDialog / GUI_PumpDialog (gui.h).
#pragma once

#include <string>
#include <vector>

#include "gui/framework/window.h"

class CGUI_Dialog : public CGUI_Window {
 public:
  CGUI_Dialog() : CGUI_Window("DIALOG") {}
  explicit CGUI_Dialog(const std::string& className) : CGUI_Window(className) {}

  // Attached to the root (last child), then the base: attributes re-applied
  // and controls created.
  bool OnCreate() override;
  // Detached from the root, then the base: controls destroyed.
  bool OnDestroy() override;

  virtual CGUI_Window* FindControl(const std::string& id);
  // false when already registered.
  virtual bool AddTabStop(CGUI_Window* window);
  // false when absent.
  virtual bool RemoveTabStop(CGUI_Window* window);
  // The created tab stop after current (wrapping), or the first tab stop
  // when current is none of them; current itself when there are none.
  virtual CGUI_Window* GetNextTabStop(CGUI_Window* current);

  const std::vector<CGUI_Window*>& TabStops() const { return m_TabStops; }

 protected:
  std::vector<CGUI_Window*> m_TabStops;
};

// The dialog stack: dialog windows (not owned) and null markers.
class CGUI_DialogStack {
 public:
  virtual ~CGUI_DialogStack() = default;
  // The last entry, null when empty.
  CGUI_Window* Top() const { return m_Entries.empty() ? nullptr : m_Entries.back(); }
  // Removes and returns the last entry (null when empty).
  CGUI_Window* Pop();
  void Push(CGUI_Window* window) { m_Entries.push_back(window); }
  bool IsEmpty() const { return m_Entries.empty(); }
  std::size_t GetCount() const { return m_Entries.size(); }
  void Clear() { m_Entries.clear(); }

 private:
  std::vector<CGUI_Window*> m_Entries;
};

// The library's one stack.
CGUI_DialogStack& GUI_GetDialogStack();
