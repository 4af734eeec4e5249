// SLIDER: an integer value in a range, set by clicking along the control.
// Each of the (max - min + 1) values owns an equal share of its length.
#pragma once

#include "gui/framework/control.h"

class CGUI_Slider : public CGUI_Control {
 public:
  CGUI_Slider() : CGUI_Control("SLIDER") {}
  explicit CGUI_Slider(const std::string& className) : CGUI_Control(className) {}

  // The position returns to the minimum at every create.
  bool OnCreate() override;
  // The click: the value under the mouse.
  bool OnLButtonUp() override;

  virtual bool IsHorizontal();
  virtual bool SetHorizontal(bool horizontal);
  virtual int GetMin();
  virtual int GetMax();
  virtual bool SetMax(int value);
  virtual bool SetMin(int value);
  // Clamped into the range, knob offset updated, then OnValueChange.
  virtual bool SetPos(int value);
  virtual int GetPos();
  // The distance of the knob's centre from the control's start.
  virtual float GetRatio();
  virtual bool OnValueChange();

 protected:
  bool m_bHorizontal = false;
  int m_nMin = 0;
  int m_nMax = 0;
  int m_nPos = 0;
  float m_fKnobOffset = 0;
};
