// The control base, the simple built-in controls and STATIC's colour codes.
#include "gui/framework/control.h"

#include <cctype>

#include "gui/framework/dialog.h"

// A control turns its region and alignment bits into a rectangle, and hit testing uses that same
// rectangle, so what can be clicked follows the alignment. The tab-stop flag lives in the control
// and is mirrored into the parent dialog's list, once when it is set and again on creation. PARAM
// lists, cloned or adopted, end up in one vector that the control deletes. STATIC splits its
// caption into plain text and colour runs whose positions count bytes of the shown text, not of
// the script text.
CGUI_Control::CGUI_Control() : CGUI_Window("CONTROL") {}

CGUI_Control::CGUI_Control(const std::string& className) : CGUI_Window(className) {}

CGUI_Control::~CGUI_Control() {
  // Adopted lists are deleted here just like cloned ones, so a list handed to AdoptParamList must
  // belong to no one else.
  for (CGUI_ParamList* l : m_ParamLists) delete l;
  m_ParamLists.clear();
}

bool CGUI_Control::OnCreate() {
  // A flag set while there was no parent dialog reached only the member; passing it through again
  // registers it now. Repeating this on a later creation adds no second entry, because AddTabStop
  // refuses duplicates.
  SetTabStop(m_bTabStop);
  return CGUI_Window::OnCreate();
}

bool CGUI_Control::OnDestroy() { return CGUI_Window::OnDestroy(); }

bool CGUI_Control::OnMouseEnter() {
  if (m_bMouseToParent && m_pParent && !m_pParent->OnMouseEnter()) return false;
  return true;
}
bool CGUI_Control::OnMouseLeave() {
  if (m_bMouseToParent && m_pParent && !m_pParent->OnMouseLeave()) return false;
  return true;
}
bool CGUI_Control::OnLButtonDown() {
  if (m_bMouseToParent && m_pParent && !m_pParent->OnLButtonDown()) return false;
  return true;
}
bool CGUI_Control::OnLButtonUp() {
  if (m_bMouseToParent && m_pParent && !m_pParent->OnLButtonUp()) return false;
  return true;
}

bool CGUI_Control::HitTest(const float p[2]) {
  float pos[2];
  // The point is compared in absolute coordinates, so the origin must be included here.
  GetAlignedPos(pos, true);
  return pos[0] <= p[0] && p[0] <= pos[0] + m_afRegion[2] && pos[1] <= p[1] && p[1] <= pos[1] + m_afRegion[3];
}

bool CGUI_Control::IsTabStop() { return m_bTabStop; }

bool CGUI_Control::SetTabStop(bool tabStop) {
  if (m_pParent && m_pParent->ClassNameRef() == "DIALOG") {
    // A class registered as "DIALOG" that is no dialog keeps no tab stops.
    if (auto* dialog = dynamic_cast<CGUI_Dialog*>(m_pParent)) {
      if (tabStop) {
        dialog->AddTabStop(this);
      } else {
        dialog->RemoveTabStop(this);
      }
    }
  }
  m_bTabStop = tabStop;
  return true;
}

bool CGUI_Control::IsAutoSize() { return m_bAutoSize; }
bool CGUI_Control::SetAutoSize(bool autoSize) {
  m_bAutoSize = autoSize;
  return true;
}
unsigned CGUI_Control::GetAlign() { return m_dwAlign; }

bool CGUI_Control::SetAlign(unsigned bits) {
  const unsigned horizontal = GUI_ALIGN_LEFT | GUI_ALIGN_RIGHT | GUI_ALIGN_HCENTER;
  const unsigned vertical = GUI_ALIGN_TOP | GUI_ALIGN_BOTTOM | GUI_ALIGN_VCENTER;
  // A group that gets no new bit keeps its old one: from the default LEFT|TOP (9),
  // SetAlign(GUI_ALIGN_RIGHT) clears bit 1 and stores 8|2 = 10, so TOP survives.
  if (bits & horizontal) m_dwAlign &= ~horizontal;
  if (bits & vertical) m_dwAlign &= ~vertical;
  m_dwAlign |= bits;
  return true;
}

bool CGUI_Control::GetAlignedPos(float out[2], bool absolute) {
  float x = m_afRegion[0], y = m_afRegion[1];
  // With x = 100 and width 40 the left edge is 60 for RIGHT, 80 for HCENTER and 100 otherwise. If
  // both bits of a group are set, RIGHT wins over HCENTER and BOTTOM over VCENTER.
  if (m_dwAlign & GUI_ALIGN_RIGHT) {
    x -= m_afRegion[2];
  } else if (m_dwAlign & GUI_ALIGN_HCENTER) {
    x -= 0.5f * m_afRegion[2];
  }
  if (m_dwAlign & GUI_ALIGN_BOTTOM) {
    y -= m_afRegion[3];
  } else if (m_dwAlign & GUI_ALIGN_VCENTER) {
    y -= 0.5f * m_afRegion[3];
  }
  if (absolute) {
    x += m_afOrigin[0];
    y += m_afOrigin[1];
  }
  out[0] = x;
  out[1] = y;
  return true;
}

bool CGUI_Control::IsMouseToParent() { return m_bMouseToParent; }
bool CGUI_Control::SetMouseToParent(bool toParent) {
  m_bMouseToParent = toParent;
  return true;
}
int CGUI_Control::GetNumParamLists() { return static_cast<int>(m_ParamLists.size()); }

bool CGUI_Control::AddParamList(const CGUI_ParamList* list) {
  if (list) m_ParamLists.push_back(list->Clone());
  return true;
}

CGUI_ParamList* CGUI_Control::GetParamList(int i) {
  if (i < 0 || i >= static_cast<int>(m_ParamLists.size())) return nullptr;
  return m_ParamLists[i];
}

// ---- STATIC -----------------------------------------------------------------

bool CGUI_Static::SetCaption(const std::string& text) {
  // Setting a caption again starts the runs afresh. Run 0 is stored before any code is read, so
  // text ahead of the first code has a run too, and seven of the eight places remain for codes.
  m_nRunCount = 0;
  AddColorRun(0, 0);
  std::string shown;
  const std::size_t n = text.size();
  auto digit = [&](std::size_t i) { return i < n && std::isdigit(static_cast<unsigned char>(text[i])); };
  for (std::size_t i = 0; i < n;) {
    // The shown text never outgrows the caption buffer of its drawing.
    if (shown.size() >= CAPTION_BUFFER - 1) break;
    char c = text[i];
    if (c != '#') {
      shown += c;
      ++i;
      continue;
    }
    // Elsewhere a double hash is not special: "a##b" keeps both, each through the fallback at the
    // end of the loop.
    if (i + 2 == n && text[i + 1] == '#') {  // "##" ends the text: one hash
      shown += '#';
      break;
    }
    // Both digits and the closing space are required. "Ab#c 12 Cd" shows "AbCd" with runs (0, 0)
    // and (12, 2), while "#c 5 x" fails the digit test and is shown as written.
    if (i + 5 < n && text[i + 1] == 'c' && text[i + 2] == ' ' && digit(i + 3) && digit(i + 4) && text[i + 5] == ' ') {
      AddColorRun((text[i + 3] - '0') * 10 + (text[i + 4] - '0'), static_cast<int>(shown.size()));
      i += 6;
      continue;
    }
    if (i + 2 < n && text[i + 1] == 'r' && text[i + 2] == ' ') {
      AddColorRun(0, static_cast<int>(shown.size()));
      i += 3;
      continue;
    }
    // Only the hash is consumed, so the rest of an incomplete code is read as ordinary text.
    shown += '#';
    ++i;
  }
  return CGUI_Control::SetCaption(shown);
}

bool CGUI_Static::SetPasswordStyle(bool password) {
  m_bPassword = password;
  return true;
}
bool CGUI_Static::IsPasswordStyle() { return m_bPassword; }

void CGUI_Static::AddColorRun(int colorIndex, int position) {
  // A code beyond the limit is still cut from the text by SetCaption, but the last stored run
  // simply continues.
  if (m_nRunCount >= MAX_COLOR_RUNS) return;
  m_aRuns[m_nRunCount].byColor = static_cast<unsigned char>(colorIndex);
  m_aRuns[m_nRunCount].nPosition = position;
  ++m_nRunCount;
}

const SGUI_ColorRun* CGUI_Static::GetColorRun(int i) const {
  return i >= 0 && i < m_nRunCount ? &m_aRuns[i] : nullptr;
}
