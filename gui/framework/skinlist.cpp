/*
 * Draws the rows of a list with one shared label that is moved, filled and recoloured for each
 * row, over a background picture. The first creation hands two PARAM lists to the children and
 * reads the selected colour and the row count from the third. DrawLine picks the colour and
 * DrawRow draws with it; the normal colour is the label's own, saved at the end of OnCreate.
 */
#include "gui/framework/skinlist.h"

#include "gui/framework/compiler.h"
#include "gui/framework/gui.h"

CGUI_SkinList::CGUI_SkinList() = default;

CGUI_SkinList::~CGUI_SkinList() {
  if (IsCreated()) Destroy();
  // The children are members and must be out of the child list before the window base deletes what
  // is left in it.
  m_Background.SetParent(nullptr);
  m_Line.SetParent(nullptr);
}

bool CGUI_SkinList::ReadDefaultStrings() {
  // Lists 0 to 2 hold the settings, so texts start at 3; the error counts them from 1, which makes
  // list 3 string 1.
  for (int k = 3; k < GetNumParamLists(); ++k) {
    const CGUI_Param* first = GetParamList(k)->Get(0);
    if (!first || first->GetType() != CGUI_Param::STRING) {
      GUI_SetScriptError("type mismatch : param %d", 1);
      GUI_ReportError("error at LIST '%s' : invalid %dth default string ", IdRef().c_str(), k - 2);
      return false;
    }
    AddLine(first->GetString());
  }
  return true;
}

bool CGUI_SkinList::OnCreate() {
  if (!m_bParamsRead) {
    m_bParamsRead = true;
    const std::string& id = IdRef();
    if (GetNumParamLists() < 3) {
      GUI_ReportError("error at LIST '%s' : invalid num of param lists", id.c_str());
      return false;
    }
    m_Line.AddParamList(GetParamList(0));
    m_Background.AddParamList(GetParamList(1));
    // A line with fewer than five values is refused: the colour and the
    // row count would be left unset.
    int* s = m_aSelected;
    const SGUI_ParamTarget targets[5] = {{CGUI_Param::INTEGER, &s[0]}, {CGUI_Param::INTEGER, &s[1]},
                                         {CGUI_Param::INTEGER, &s[2]}, {CGUI_Param::INTEGER, &s[3]},
                                         {CGUI_Param::INTEGER, &m_nRows}};
    // ReadFrom returns 5 only when all five integers were there; values after the fifth are
    // ignored.
    if (GetParamList(2)->ReadFrom(targets, 1, 5) != 5) {
      GUI_ReportError("error at LIST '%s' : invalid list parameters", id.c_str());
      return false;
    }
    if (m_nRows <= 0) {
      GUI_ReportError("error at LIST '%s' : invalid num rows(out of range)", id.c_str());
      return false;
    }
    if (!ReadDefaultStrings()) return false;
  }
  m_Background.SetParent(this);
  m_Line.SetParent(this);
  m_Line.SetHitTest(false);
  m_Line.SetAlign(GUI_ALIGN_VCENTER);
  m_Line.SetAutoSize(true);
  if (!CGUI_Control::OnCreate()) return false;
  ResetContent();
  m_Line.SetCaption(" ");
  SetNumVisibleLines(m_nRows);
  if (!IsHidden()) {
    SetVisible(false, false);
    SetVisible(true, false);
  }
  // Saved before any row is drawn by DrawRow, which overwrites the label's colour.
  m_aNormal[0] = m_Line.m_nR, m_aNormal[1] = m_Line.m_nG, m_aNormal[2] = m_Line.m_nB, m_aNormal[3] = m_Line.m_nA;
  return true;
}

bool CGUI_SkinList::SetRegion(const float region[4]) {
  const float inner[4] = {0, 0, region[2], region[3]};
  m_Background.SetRegion(inner);
  return CGUI_List::SetRegion(region);
}

bool CGUI_SkinList::SetAlign(unsigned bits) {
  m_Background.SetAlign(bits);
  return CGUI_Control::SetAlign(bits);
}

bool CGUI_SkinList::DrawRow(int line, const float rect[4], const int color[4]) {
  std::string text;
  GetLineText(line, text);
  // The row's rectangle shares the list's coordinates, the label needs an offset inside the list.
  // A list at y 0.2 with a row at 0.3 and height 0.04 gives 0.1 + 0.02 = 0.12.
  const float r[4] = {rect[0] - m_afRegion[0], rect[1] - m_afRegion[1] + rect[3] * 0.5f, rect[2], rect[3]};
  m_Line.SetRegion(r);
  m_Line.SetCaption(text);
  m_Line.m_nR = color[0], m_Line.m_nG = color[1], m_Line.m_nB = color[2], m_Line.m_nA = color[3];
  m_Line.OnDraw();
  // The shared label keeps no row's text between draws.
  m_Line.SetCaption("");
  return true;
}

bool CGUI_SkinList::DrawLine(int line, const float rect[4], bool selected, bool hovered) {
  // Hovering does not change the text colour; that flag only goes on to the base.
  DrawRow(line, rect, selected ? m_aSelected : m_aNormal);
  return CGUI_List::DrawLine(line, rect, selected, hovered);
}
