// LIST: text lines with a parallel list of 32-bit item data, a selection, a
// hovered row and a scrolled view. It draws nothing itself: OnDraw calls
// DrawLine once per visible row, which drawn types and screens override.
#pragma once

#include <string>
#include <vector>

#include "gui/framework/control.h"

class CGUI_List : public CGUI_Control {
 public:
  CGUI_List() : CGUI_Control("LIST") {}
  explicit CGUI_List(const std::string& className) : CGUI_Control(className) {}

  bool OnKeyDown(int key) override;
  bool OnMouseLeave() override;
  bool OnMouseMove(const float point[2]) override;
  bool OnLButtonDown() override;
  bool OnDraw() override;

  virtual int GetCurSel();
  // -1 or a line index (else false); scrolls the line into view and calls
  // OnSelChange when the selection changed.
  virtual bool SetCurSel(int i);
  virtual int GetHoverLine();
  virtual bool SetHoverLine(int row);
  virtual int GetNumLines();
  // Appends, or inserts before the selected line; the new line's index.
  virtual int AddLine(const std::string& text);
  virtual bool DeleteLine(int i);
  virtual bool ResetContent();
  // i = -1 is the last line; false (out untouched) outside the lines.
  virtual bool GetLineText(int i, std::string& out);
  // i = -1 is the last line; false when i names no line.
  virtual bool SetLineData(int i, unsigned value);
  virtual bool GetLineData(int i, unsigned* out);
  virtual bool SetLineHeight(float height);
  virtual float GetLineHeight();
  virtual bool SetNumVisibleLines(int n);
  virtual int GetNumVisibleLines();
  virtual bool SetTopLine(int top);
  virtual int GetTopLine();
  // One row: rect is x, y, w, h relative to the parent.
  virtual bool DrawLine(int line, const float rect[4], bool selected, bool hovered);
  virtual bool OnSelChange();

 protected:
  // The line index for i (-1 = the last), or -1 when it names no line.
  int LineIndex(int i) const;

  std::vector<std::string> m_Lines;
  std::vector<unsigned> m_LineData;
  int m_nSelection = -1;
  int m_nHoverRow = -1;
  float m_fLineHeight = 0;
  int m_nVisibleLines = 0;
  int m_nTopLine = 0;
};
