/*
 * Converts a click into an integer value and a value into a knob offset. Clicks and creation both
 * go through SetPos, which clamps, stores the offset and then calls the virtual OnValueChange for
 * derived classes.
 */
#include "gui/framework/slider.h"

#include <cmath>

bool CGUI_Slider::OnCreate() {
  SetPos(m_nMin);
  return CGUI_Control::OnCreate();
}

bool CGUI_Slider::OnLButtonUp() {
  float pos[2];
  GetAlignedPos(pos, true);
  float length = m_bHorizontal ? m_afRegion[2] : m_afRegion[3];
  float d = m_bHorizontal ? m_afMousePos[0] - pos[0] : m_afMousePos[1] - pos[1];
  double f = length != 0 ? static_cast<double>(d) / length : 0.0;
  // With range 0 to 9 and length 0.5, a click at 0.12 gives 2.4, so value 2. A click on the far
  // end gives 10, which SetPos clamps to 9.
  double v = (static_cast<double>(m_nMax) - m_nMin + 1) * f + m_nMin;
  // Far outside the range (or not a number) is clamped before the cast.
  if (!std::isfinite(v) || v < -2147483648.0) v = m_nMin;
  if (v > 2147483647.0) v = m_nMax;
  SetPos(static_cast<int>(std::trunc(v)));
  return CGUI_Control::OnLButtonUp();
}

bool CGUI_Slider::IsHorizontal() { return m_bHorizontal; }
bool CGUI_Slider::SetHorizontal(bool horizontal) {
  m_bHorizontal = horizontal;
  return true;
}
int CGUI_Slider::GetMin() { return m_nMin; }
int CGUI_Slider::GetMax() { return m_nMax; }
bool CGUI_Slider::SetMax(int value) {
  m_nMax = value;
  return true;
}
bool CGUI_Slider::SetMin(int value) {
  m_nMin = value;
  return true;
}

bool CGUI_Slider::SetPos(int value) {
  if (value > m_nMax) value = m_nMax;
  if (value < m_nMin) value = m_nMin;
  m_nPos = value;
  double span = static_cast<double>(m_nMax) - m_nMin + 1;
  float length = m_bHorizontal ? m_afRegion[2] : m_afRegion[3];
  // The half puts the knob mid-share: value 2 of 0 to 9 on length 0.5 lands at 0.125.
  m_fKnobOffset = span != 0 ? static_cast<float>((static_cast<double>(value) - m_nMin + 0.5) / span * length) : 0;
  return OnValueChange();
}

int CGUI_Slider::GetPos() { return m_nPos; }
float CGUI_Slider::GetRatio() { return m_fKnobOffset; }
bool CGUI_Slider::OnValueChange() { return true; }
