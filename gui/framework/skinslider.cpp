/*
 * Shows a slider's value with a thumb picture that is held as a member and linked as a child
 * window. The first create reads the parameters and hands the second list to the thumb. From then
 * on SetRegion sizes the thumb and OnValueChange places it.
 */
#include "gui/framework/skinslider.h"

#include "gui/framework/compiler.h"
#include "gui/framework/gui.h"

CGUI_SkinSlider::CGUI_SkinSlider() = default;

CGUI_SkinSlider::~CGUI_SkinSlider() {
  if (IsCreated()) Destroy();
  // The window destructor deletes every child still linked, and the thumb is a member, so it has
  // to be unlinked here.
  m_Thumb.SetParent(nullptr);
}

bool CGUI_SkinSlider::OnCreate() {
  if (!m_bParamsRead) {
    m_bParamsRead = true;
    const std::string& id = IdRef();
    if (GetNumParamLists() != 2) {
      GUI_ReportError("error at SLIDER'%s' : invalid num of param lists", id.c_str());
      return false;
    }
    int horizontal = 0, min = 0, max = 0;
    const SGUI_ParamTarget targets[4] = {{CGUI_Param::INTEGER, &horizontal},
                                         {CGUI_Param::INTEGER, &min},
                                         {CGUI_Param::INTEGER, &max},
                                         {CGUI_Param::FLOAT, &m_fThumbSize}};
    if (GetParamList(0)->Read(targets, 4) != 4) {
      GUI_ReportError("error at SLIDER '%s', PARAM 7: '%s'", id.c_str(), GUI_GetScriptError());
      return false;
    }
    if (max <= min) {
      GUI_ReportError("error at SLIDER '%s', max value must be larger than min value", id.c_str());
      return false;
    }
    m_Thumb.AddParamList(GetParamList(1));
    SetHorizontal(horizontal > 0);
    SetMin(min);
    SetMax(max);
  }
  m_Thumb.SetParent(this);
  m_Thumb.SetHitTest(false);
  {
    // The region is applied again because orientation and thumb size are known only now.
    const float r[4] = {m_afRegion[0], m_afRegion[1], m_afRegion[2], m_afRegion[3]};
    SetRegion(r);
  }
  if (!CGUI_Slider::OnCreate()) return false;
  SetHitTest(true);
  m_Thumb.SetAlign(IsHorizontal() ? (GUI_ALIGN_HCENTER | GUI_ALIGN_TOP) : (GUI_ALIGN_LEFT | GUI_ALIGN_VCENTER));
  // SetRegion leaves the thumb at 0, 0, so it is placed once more after the create.
  OnValueChange();
  return true;
}

bool CGUI_SkinSlider::SetRegion(const float region[4]) {
  float t[4];
  m_Thumb.GetRegion(t);
  t[0] = t[1] = 0;
  if (IsHorizontal()) {
    t[2] = m_fThumbSize;
    t[3] = region[3];
  } else {
    t[2] = region[2];
    t[3] = m_fThumbSize;
  }
  m_Thumb.SetRegion(t);
  return CGUI_Slider::SetRegion(region);
}

bool CGUI_SkinSlider::OnValueChange() {
  float t[4];
  m_Thumb.GetRegion(t);
  float ratio = GetRatio();
  // The offset is the centre of the value's share, hence the centre alignment along the slider in
  // OnCreate.
  t[0] = IsHorizontal() ? ratio : 0;
  t[1] = IsHorizontal() ? 0 : ratio;
  m_Thumb.SetRegion(t);
  return true;
}
