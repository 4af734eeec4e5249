// CGUI_SkinList (class word LIST): text rows drawn one after the other with a
// STATIC member over a picture. PARAM lines: 0 the rows' STATIC line, 1 the
// background's BITMAP line, 2 the selected row's R, G, B, A and the number
// of rows shown; further lines are default texts (the list is emptied at
// every creation all the same; screens fill it).
#pragma once

#include "gui/framework/list.h"
#include "gui/framework/skinbitmap.h"
#include "gui/framework/skinstatic.h"

class CGUI_SkinList : public CGUI_List {
 public:
  CGUI_SkinList();
  ~CGUI_SkinList() override;

  bool SetRegion(const float region[4]) override;
  bool OnCreate() override;
  bool SetAlign(unsigned bits) override;
  // One row with the line static, in the selected or the normal colour.
  bool DrawLine(int line, const float rect[4], bool selected, bool hovered) override;
  // The default texts of PARAM 3 and later, added as lines.
  bool ReadDefaultStrings();

  CGUI_SkinStatic& LineStatic() { return m_Line; }
  CGUI_SkinBitmap& Background() { return m_Background; }
  int GetRows() const { return m_nRows; }

 protected:
  // Draws one row's text at rect in the colour (4 ints R, G, B, A).
  bool DrawRow(int line, const float rect[4], const int color[4]);

  CGUI_SkinStatic m_Line;
  CGUI_SkinBitmap m_Background;
  int m_aNormal[4] = {255, 255, 255, 255};
  int m_aSelected[4] = {255, 255, 255, 255};
  int m_nRows = 1;
  bool m_bParamsRead = false;
};
