/*
 * Shows a button as a caption with up to two pictures at a time, a state picture and the normal
 * one as its base. OnCreate reads the PARAM lists once and attaches the member controls. From then
 * on the mouse handlers and SetDisabled choose a pair through SetStateImages, which remembers it
 * so that the next change can hide it. With exactly eight PARAM lists a click also steps a number
 * edit of the same dialog.
 */
#include "gui/framework/skinpushbutton.h"

#include "gui/framework/compiler.h"
#include "gui/framework/dialog.h"
#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "gui/framework/skinsound.h"

CGUI_SkinPushButton::CGUI_SkinPushButton() = default;

CGUI_SkinPushButton::~CGUI_SkinPushButton() {
  // The members go with the button: destroyed here while the button is
  // whole, and out of the child list so the window base does not delete them.
  if (IsCreated()) Destroy();
  for (CGUI_Window* m : {static_cast<CGUI_Window*>(&m_Normal), static_cast<CGUI_Window*>(&m_Second),
                         static_cast<CGUI_Window*>(&m_Hover), static_cast<CGUI_Window*>(&m_Pressed),
                         static_cast<CGUI_Window*>(&m_Caption)}) {
    m->SetParent(nullptr);
  }
}

bool CGUI_SkinPushButton::SetCaption(const std::string& text) {
  m_Caption.SetCaption(text);
  return CGUI_PushButton::SetCaption(text);
}

bool CGUI_SkinPushButton::SetHitTest(bool hitTest) {
  m_Caption.SetHitTest(hitTest);
  return CGUI_PushButton::SetHitTest(hitTest);
}

bool CGUI_SkinPushButton::SetAlign(unsigned bits) {
  for (CGUI_SkinBitmap* b : {&m_Normal, &m_Second, &m_Hover, &m_Pressed}) b->SetAlign(bits);
  return CGUI_Control::SetAlign(bits);
}

bool CGUI_SkinPushButton::ReadParams() {
  // A later creation returns here: adding the lists to the members again would double them, and
  // the linked edit and step stay as first read.
  if (m_bParamsRead) return true;
  m_bParamsRead = true;
  const std::string& id = IdRef();
  int n = GetNumParamLists();
  if (n < 7) {
    GUI_ReportError("error at PUSHBUTTON '%s' : invalid num of param lists", id.c_str());
    return false;
  }
  m_Caption.AddParamList(GetParamList(0));
  m_Normal.AddParamList(GetParamList(1));
  m_Second.AddParamList(GetParamList(2));
  m_Hover.AddParamList(GetParamList(3));
  m_Hover.AddParamList(GetParamList(4));
  m_Pressed.AddParamList(GetParamList(5));
  m_Pressed.AddParamList(GetParamList(6));
  m_pLinkedEdit = nullptr;
  if (n == 8) {
    const char* editId = nullptr;
    int limit = 0;
    const SGUI_ParamTarget targets[3] = {
        {CGUI_Param::STRING, &editId}, {CGUI_Param::INTEGER, &m_nStep}, {CGUI_Param::INTEGER, &limit}};
    if (GetParamList(7)->Read(targets, 3) != 3) {
      GUI_ReportError("error at PUSHBUTTON '%s', PARAM 7: '%s'", id.c_str(), GUI_GetScriptError());
      return false;
    }
    auto* dialog = dynamic_cast<CGUI_Dialog*>(GetParent());
    // The edit must already be found in the parent dialog at this moment, otherwise the button's
    // creation fails. The pointer is not owned, so the edit has to exist as long as clicks can
    // arrive.
    m_pLinkedEdit = dialog ? dynamic_cast<CGUI_Edit*>(dialog->FindControl(editId)) : nullptr;
    if (!m_pLinkedEdit) {
      GUI_ReportError("error at PUSHBUTTON '%s' : invalid id%s", id.c_str(), editId);
      return false;
    }
    // The sign of the step tells which end the limit belongs to: step 5 with limit 100 sets the
    // maximum to 100, step -5 with limit 0 sets the minimum to 0. Two buttons on one edit can thus
    // set both ends.
    if (m_nStep > 0) {
      m_pLinkedEdit->SetMaxValue(limit);
    } else {
      m_pLinkedEdit->SetMinValue(limit);
    }
  }
  return true;
}

bool CGUI_SkinPushButton::OnCreate() {
  if (!ReadParams()) return false;
  for (CGUI_Window* m : {static_cast<CGUI_Window*>(&m_Normal), static_cast<CGUI_Window*>(&m_Second),
                         static_cast<CGUI_Window*>(&m_Hover), static_cast<CGUI_Window*>(&m_Pressed),
                         static_cast<CGUI_Window*>(&m_Caption)}) {
    m->SetParent(this);
  }
  m_Caption.SetMouseToParent(true);
  // The caption copies the button's hit test, so the two agree from the start; SetHitTest keeps
  // them in step later.
  m_Caption.SetHitTest(IsHitTest());
  m_Caption.SetAlign(GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER);
  m_Caption.SetAutoSize(true);
  // All four pictures are hidden and the remembered pair is cleared together, so nothing shown
  // before an earlier Destroy is left over. The qualified call bypasses virtual dispatch.
  for (CGUI_SkinBitmap* b : {&m_Second, &m_Hover, &m_Pressed, &m_Normal}) b->CGUI_Window::SetVisible(false, false);
  m_pShownImage = m_pShownBase = nullptr;
  if (!IsHidden()) SetStateImages(&m_Normal, nullptr);
  if (!CGUI_Control::OnCreate()) return false;
  if (IsAutoSize()) {
    // SetRegion gets a copy because it may write m_afRegion while it still reads its argument.
    const float r[4] = {m_afRegion[0], m_afRegion[1], m_afRegion[2], m_afRegion[3]};
    SetRegion(r);
  }
  m_bHover = false;
  m_bDisabled = false;
  return true;
}

void CGUI_SkinPushButton::SetStateImages(CGUI_SkinBitmap* image, CGUI_SkinBitmap* base) {
  m_Caption.SetVisible(false, false);
  // The old pair is hidden before the new one is shown because both may hold the same picture.
  // From hover over normal to pressed over normal, normal is hidden and shown again; in the
  // opposite order it would end up hidden.
  if (m_pShownImage) m_pShownImage->CGUI_Window::SetVisible(false, false);
  if (m_pShownBase) m_pShownBase->CGUI_Window::SetVisible(false, false);
  m_pShownImage = image;
  m_pShownBase = base;
  if (image) image->Show(true);
  if (base) base->Show(true);
  m_Caption.SetVisible(true, false);
}

bool CGUI_SkinPushButton::SetVisible(bool visible, bool) {
  if (!visible) {
    m_Caption.SetVisible(false, false);
    if (m_pShownImage) m_pShownImage->CGUI_Window::SetVisible(false, false);
    if (m_pShownBase) m_pShownBase->CGUI_Window::SetVisible(false, false);
    // Forgetting the pair keeps the pointers in line with what is on screen.
    m_pShownImage = m_pShownBase = nullptr;
    return CGUI_PushButton::SetVisible(false, false);
  }
  SetStateImages(nullptr, &m_Normal);
  m_Caption.SetVisible(true, false);
  return CGUI_PushButton::SetVisible(true, false);
}

bool CGUI_SkinPushButton::SetRegion(const float region[4]) {
  float r[4] = {region[0], region[1], region[2], region[3]};
  if (IsAutoSize()) {
    float c[4];
    m_Caption.GetRegion(c);
    // With auto size the given width and height are replaced by the caption's; only the position
    // is used.
    r[2] = c[2];
    r[3] = c[3];
  }
  // The base takes the region first, so that the aligned position asked for below belongs to the
  // new region.
  if (!CGUI_PushButton::SetRegion(r)) return false;
  const float inner[4] = {0, 0, r[2], r[3]};
  for (CGUI_SkinBitmap* b : {&m_Normal, &m_Second, &m_Hover, &m_Pressed}) b->SetRegion(inner);
  float pos[2];
  GetAlignedPos(pos, false);
  // The caption is anchored at its centre, so half the size is added: a button 0.2 wide puts it
  // 0.1 from the left edge.
  const float caption[4] = {pos[0] - r[0] + r[2] * 0.5f, pos[1] - r[1] + r[3] * 0.5f, r[2], r[3]};
  m_Caption.SetRegion(caption);
  return true;
}

bool CGUI_SkinPushButton::OnMouseEnter() {
  // Recorded even while disabled, so that SetDisabled(false) can return to the right picture.
  m_bHover = true;
  if (!m_bDisabled) SetStateImages(&m_Hover, &m_Normal);
  GUI_PlaySound(m_strCaption.empty() ? GUI_SOUND_HOVER : GUI_SOUND_HOVER_CAPTION);
  return CGUI_Control::OnMouseEnter();
}

bool CGUI_SkinPushButton::OnMouseLeave() {
  m_bHover = false;
  if (!m_bDisabled) {
    SetStateImages(nullptr, &m_Normal);
    m_Caption.SetVisible(true, false);
  }
  return CGUI_Control::OnMouseLeave();
}

bool CGUI_SkinPushButton::OnLButtonDown() {
  if (!m_bDisabled) SetStateImages(&m_Pressed, &m_Normal);
  // A button with a caption sounds on the press; one without waits for the release.
  if (!m_strCaption.empty()) GUI_PlaySound(GUI_SOUND_PRESS);
  return CGUI_Control::OnLButtonDown();
}

bool CGUI_SkinPushButton::OnLButtonUp() {
  if (!m_bDisabled) SetStateImages(m_bHover ? &m_Hover : nullptr, &m_Normal);
  if (m_pLinkedEdit) {
    int value = 0;
    // If the edit yields no number, the click ends here: no step, no sound, and the control's
    // click is not called.
    if (!m_pLinkedEdit->GetValue(&value)) return false;
    // A value of 10 and a step of -5 ask for 5; the limit was given to the edit in ReadParams.
    m_pLinkedEdit->SetValue(value + m_nStep);
    m_pLinkedEdit->GetValue(&value);
    GUI_PlaySound(GUI_SOUND_CLICK);
  } else if (m_strCaption.empty()) {
    GUI_PlaySound(GUI_SOUND_CLICK);
  }
  return CGUI_Control::OnLButtonUp();
}

bool CGUI_SkinPushButton::SetDisabled(bool disabled) {
  m_bDisabled = disabled;
  if (disabled) {
    SetStateImages(&m_Pressed, &m_Normal);
  } else {
    // The mouse may have entered or left while the button was disabled, so m_bHover decides which
    // picture comes back.
    SetStateImages(m_bHover ? &m_Hover : nullptr, &m_Normal);
  }
  return true;
}
