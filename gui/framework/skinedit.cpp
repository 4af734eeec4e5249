/*
 * Draws an edit field from two child controls, a text label over a background picture, and places
 * an animated caret by measuring the label's text. At the first creation the PARAM lists go to the
 * children; later changes of caption, region and password style go to the children and to the edit
 * base. The label may keep a text other than the one given, so SetCaption asks it first and stores
 * its answer in the base. The focus handlers only set the flag that lets OnDraw show the caret.
 */
#include "gui/framework/skinedit.h"

#include <algorithm>
#include <vector>

#include "Engine/render/device.h"
#include "Engine/sprite/sprite.h"
#include "Engine/text/v3dtext.h"
#include "gui/framework/gui.h"

namespace {
constexpr WORD kCaretAnimation = 4;  // the engine's global caret animation
}

CGUI_SkinEdit::CGUI_SkinEdit() = default;

CGUI_SkinEdit::~CGUI_SkinEdit() {
  if (IsCreated()) Destroy();
  // Both children are members, so they leave the child list before the window base could delete
  // them.
  m_Background.SetParent(nullptr);
  m_Text.SetParent(nullptr);
}

bool CGUI_SkinEdit::OnCreate() {
  // Creation can run again after a Destroy; the lists are handed over once so that the children do
  // not collect them twice.
  if (!m_bParamsRead) {
    m_bParamsRead = true;
    if (GetNumParamLists() != 2) {
      GUI_ReportError("error at EDIT'%s' : invalid num of param lists", IdRef().c_str());
      return false;
    }
    m_Text.AddParamList(GetParamList(0));
    m_Background.AddParamList(GetParamList(1));
  }
  m_Background.SetParent(this);
  m_Text.SetParent(this);
  m_Text.SetHitTest(false);
  m_Text.SetAlign(GUI_ALIGN_VCENTER);
  m_Text.SetAutoSize(true);
  Init2DAnimate(kCaretAnimation, &m_Caret, 0.0f, 0.0f, 0.01f);
  if (!CGUI_Control::OnCreate()) return false;
  m_Text.SetHitTest(false);
  if (!IsHidden()) {
    SetVisible(false, false);
    SetVisible(true, false);
  }
  return true;
}

bool CGUI_SkinEdit::SetRegion(const float region[4]) {
  const float inner[4] = {0, 0, region[2], region[3]};
  m_Background.SetRegion(inner);
  float pos[2];
  GetAlignedPos(pos, false);
  // Subtracting m_afRegion turns the aligned position into an offset inside the control. Half the
  // height is added for the vertically centred label: a height of 0.1 moves it down by 0.05.
  const float text[4] = {pos[0] - m_afRegion[0], pos[1] - m_afRegion[1] + region[3] * 0.5f, region[2], region[3]};
  m_Text.SetRegion(text);
  return CGUI_Edit::SetRegion(region);
}

bool CGUI_SkinEdit::SetCaption(const std::string& text) {
  m_Text.SetCaption(text);
  std::string stored;
  m_Text.GetCaption(stored);
  return CGUI_Edit::SetCaption(stored);
}

bool CGUI_SkinEdit::OnTextChange(const std::string& text) {
  m_Text.SetCaption(text);
  std::string stored;
  m_Text.GetCaption(stored);
  if (stored != text) CGUI_Edit::SetCaption(stored);
  return CGUI_Edit::OnTextChange(text);
}

bool CGUI_SkinEdit::OnSetFocus() {
  m_bFocused = true;
  return true;
}

bool CGUI_SkinEdit::OnKillFocus() {
  m_bFocused = false;
  return CGUI_Edit::OnKillFocus();
}

bool CGUI_SkinEdit::OnChar(char c) {
  // The cast matters where char is signed: a byte such as 0x80 would be negative there and pass
  // the test.
  if (m_Text.GetFontKind() == 1 && static_cast<unsigned char>(c) >= 0x80) return true;
  return CGUI_Edit::OnChar(c);
}

bool CGUI_SkinEdit::OnComposition(char lead, char trail) {
  if (m_Text.GetFontKind() == 1) return true;
  return CGUI_Edit::OnComposition(lead, trail);
}

bool CGUI_SkinEdit::SetAlign(unsigned bits) {
  m_Background.SetAlign(bits);
  return CGUI_Control::SetAlign(bits);
}

bool CGUI_SkinEdit::SetPasswordStyle(bool password) {
  m_Text.SetPasswordStyle(password);
  return CGUI_Edit::SetPasswordStyle(password);
}

double CGUI_SkinEdit::MeasureText(const char* text, int length) {
  CV3DText* label = m_Text.GetText();
  if (!label || !text) return 0;
  // The metric call gets a private buffer closed with a zero. The caller must supply at least
  // length readable bytes. The pixel width becomes a share of the screen: 80 pixels at a SCREEN_X
  // of 800 give 0.1.
  std::vector<char> copy(text, text + length);
  copy.push_back(0);
  int w = 0, h = 0;
  label->GetTextMetric(copy.data(), length, &w, &h);
  return static_cast<double>(w) / SCREEN_X;
}

bool CGUI_SkinEdit::OnDraw() {
  CV3DText* label = m_Text.GetText();
  // Without focus the caret's animation is not advanced either.
  if (!m_bFocused || !label) return true;
  std::string s;
  m_Text.GetCaption(s);
  Process2DAnimate(&m_Caret, 1);
  int c = GetCaret();
  int w = 0, h = 0;
  if (c > 0) {
    // Measure what the label shows, not more than it has: a password edit
    // shows one '*' per letter, and a caret placed by the real letters
    // would drift from the stars and tell narrow letters from wide ones.
    std::vector<char> shown(s.begin(), s.end());
    if (IsPasswordStyle()) shown.assign(std::min<std::size_t>(s.size(), 1023), '*');  // the label's mask
    // The caret index comes from the edit, the letters from the label, so the index is cut to what
    // is there: caret 5 with 3 shown letters measures 3.
    if (c > static_cast<int>(shown.size())) c = static_cast<int>(shown.size());
    shown.push_back(0);
    label->GetTextMetric(shown.data(), c, &w, &h);
  } else {
    // Nothing stands before the caret, so a blank is measured for its height alone and the width
    // is set back to 0.
    char blank[] = " ";
    label->GetTextMetric(blank, 1, &w, &h);
    w = 0;
  }
  // Pixels become screen shares: a label at 100 with 60 measured pixels and a SCREEN_X of 800 puts
  // the caret at 0.2.
  m_Caret.x = (static_cast<float>(w) + label->m_fScreenX) / SCREEN_X;
  m_Caret.y = label->m_fScreenY / SCREEN_Y;
  m_Caret.current.height = static_cast<float>(h) / SCREEN_Y;
  DrawFrameBitmap(&m_Caret, 0x00FFFFFF, V3DALIGN_LEFT);
  return true;
}
