// LIST: selection, scrolling, keyboard and mouse selection, row drawing.
#include "gui/framework/list.h"

#include <cmath>

// Turns -1 into the last line. On an empty list that is again -1, so callers need only test for a
// negative result.
int CGUI_List::LineIndex(int i) const {
  int n = static_cast<int>(m_Lines.size());
  if (i == -1) return n - 1;
  return i >= 0 && i < n ? i : -1;
}

int CGUI_List::GetCurSel() { return m_nSelection; }

// An index of -1 clears the selection and scrolls to the end. Other indexes scroll only when the
// line lies outside the visible rows.
bool CGUI_List::SetCurSel(int i) {
  int lines = static_cast<int>(m_Lines.size());
  if (i != -1 && (i < 0 || i >= lines)) return false;
  int before = m_nSelection;
  m_nSelection = i;
  if (i == -1) {
    SetTopLine(lines - 1);
  } else if (m_nTopLine > i) {
    int top = i - m_nVisibleLines + 1;
    m_nTopLine = top < 0 ? 0 : top;
  } else if (m_nTopLine + m_nVisibleLines <= i) {
    SetTopLine(i);
  }
  // Called after scrolling, so the handler sees the final top line.
  if (m_nSelection != before) OnSelChange();
  return true;
}

int CGUI_List::GetHoverLine() { return m_nHoverRow; }
bool CGUI_List::SetHoverLine(int row) {
  m_nHoverRow = row;
  return true;
}
int CGUI_List::GetNumLines() { return static_cast<int>(m_Lines.size()); }

// Appends when nothing is selected, else inserts before the selected line. The selection index
// stays as it is and so names the new line, without a call to OnSelChange. Text and data are
// inserted together because both vectors share one index.
int CGUI_List::AddLine(const std::string& text) {
  if (m_nSelection < 0 || m_nSelection >= static_cast<int>(m_Lines.size())) {
    m_Lines.push_back(text);
    m_LineData.push_back(0);
    return static_cast<int>(m_Lines.size()) - 1;
  }
  m_Lines.insert(m_Lines.begin() + m_nSelection, text);
  m_LineData.insert(m_LineData.begin() + m_nSelection, 0);
  return m_nSelection;
}

// The line must be erased before SetCurSel, which checks and scrolls against the new line count.
bool CGUI_List::DeleteLine(int i) {
  if (i < 0 || i >= static_cast<int>(m_Lines.size())) return false;
  m_Lines.erase(m_Lines.begin() + i);
  m_LineData.erase(m_LineData.begin() + i);
  if (m_nSelection >= i) SetCurSel(i - 1);  // -1 (none) when i is 0
  return true;
}

// The fields are set directly, so OnSelChange is not called.
bool CGUI_List::ResetContent() {
  m_Lines.clear();
  m_LineData.clear();
  m_nTopLine = 0;
  m_nSelection = -1;
  m_nHoverRow = -1;
  return true;
}

bool CGUI_List::GetLineText(int i, std::string& out) {
  int k = LineIndex(i);
  if (k < 0) return false;
  out = m_Lines[k];
  return true;
}

// Use the index AddLine returned to reach a new line; -1 names the last line, which is a different
// one when AddLine inserted at the selection.
bool CGUI_List::SetLineData(int i, unsigned value) {
  int k = LineIndex(i);
  if (k < 0) return false;
  m_LineData[k] = value;
  return true;
}

bool CGUI_List::GetLineData(int i, unsigned* out) {
  int k = LineIndex(i);
  if (k < 0) return false;
  *out = m_LineData[k];
  return true;
}

// Only whole rows count: a region 100 high with lines of 30 gives 3 rows.
bool CGUI_List::SetLineHeight(float height) {
  m_fLineHeight = height;
  float rows = height != 0 ? m_afRegion[3] / height : 0;
  // A non-finite or huge count (a zero or tiny height) gives no rows.
  m_nVisibleLines = std::isfinite(rows) && rows >= 0 && rows < 1e6f ? static_cast<int>(rows) : 0;
  return true;
}
float CGUI_List::GetLineHeight() { return m_fLineHeight; }

// The reverse of SetLineHeight: 4 rows in a region 100 high give lines of 25. Zero rows give
// height 0, which turns off drawing and hover tracking.
bool CGUI_List::SetNumVisibleLines(int n) {
  m_nVisibleLines = n;
  m_fLineHeight = n != 0 ? m_afRegion[3] / static_cast<float>(n) : 0;
  return true;
}
int CGUI_List::GetNumVisibleLines() { return m_nVisibleLines; }

// Keeps the last page full: with 20 lines and 5 rows, a top of 17 becomes 15. A list shorter than
// its rows stays at 0.
bool CGUI_List::SetTopLine(int top) {
  int lines = static_cast<int>(m_Lines.size());
  if (top < 0) top = 0;
  if (top + m_nVisibleLines >= lines) {
    int last = lines - m_nVisibleLines;
    m_nTopLine = last < 0 ? 0 : last;
  } else {
    m_nTopLine = top;
  }
  return true;
}
int CGUI_List::GetTopLine() { return m_nTopLine; }

// OnDraw passes the line index, its rectangle, whether it is selected and whether it is hovered.
// Returning false stops the remaining rows.
bool CGUI_List::DrawLine(int, const float[4], bool, bool) { return true; }
bool CGUI_List::OnSelChange() { return true; }

bool CGUI_List::OnKeyDown(int key) {
  int lines = static_cast<int>(m_Lines.size());
  switch (key) {
    case 38:  // Up
      if (m_nSelection > 0) SetCurSel(m_nSelection - 1);
      break;
    case 40:  // Down
      if (m_nSelection >= 0 && m_nSelection + 1 < lines) SetCurSel(m_nSelection + 1);
      break;
    // SetTopLine has already stopped at 0, so the line selected is the one now on the top row.
    case 33:  // Page Up
      SetTopLine(m_nTopLine - m_nVisibleLines);
      SetCurSel(m_nTopLine);
      break;
    case 34: {  // Page Down
      int t = m_nTopLine + m_nVisibleLines;
      SetTopLine(t);
      SetCurSel(t < lines ? t : lines - 1);
      break;
    }
    default:
      break;
  }
  return true;
}

bool CGUI_List::OnMouseLeave() {
  m_nHoverRow = -1;
  return CGUI_Control::OnMouseLeave();
}

bool CGUI_List::OnMouseMove(const float point[2]) {
  CGUI_Control::OnMouseMove(point);
  if (m_fLineHeight != 0) {
    float pos[2];
    GetAlignedPos(pos, true);
    float row = (point[1] - pos[1]) / m_fLineHeight;
    // The range is tested before the cast, since converting a float too large for an int is
    // undefined. A position outside it leaves the earlier hover row in place.
    if (std::isfinite(row) && row > -1.0f && row < static_cast<float>(m_nVisibleLines) + 1.0f) {
      int r = static_cast<int>(row);  // toward zero
      // A row equal to the visible count is the partial one below the last whole row, and it can
      // be hovered too.
      if (r >= 0 && r <= m_nVisibleLines) m_nHoverRow = r;
    }
  }
  return true;
}

// The hover row is added to the current top line, so after scrolling a click selects what is now
// in that row. Rows past the last line select nothing.
bool CGUI_List::OnLButtonDown() {
  if (m_nHoverRow >= 0) {
    int line = m_nTopLine + m_nHoverRow;
    if (line < static_cast<int>(m_Lines.size())) SetCurSel(line);
  }
  return CGUI_Control::OnLButtonDown();
}

bool CGUI_List::OnDraw() {
  if (m_fLineHeight == 0) return true;
  float pos[2];
  GetAlignedPos(pos, false);
  int lines = static_cast<int>(m_Lines.size());
  for (int r = 0; r < m_nVisibleLines; ++r) {
    int line = m_nTopLine + r;
    if (line >= lines) break;
    // Each row starts one line height lower: with height 20, row 2 begins 40 below the top.
    const float rect[4] = {pos[0], pos[1] + m_fLineHeight * static_cast<float>(r), m_afRegion[2], m_fLineHeight};
    if (!DrawLine(line, rect, line == m_nSelection, r == m_nHoverRow)) return false;
  }
  return true;
}
