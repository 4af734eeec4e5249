// CGUI_SkinSlider (class word SLIDER): a value between min and max shown by a
// thumb picture. Exactly two PARAM lines:
//   PARAM horizontal (1/0), min, max, thumb size
//   PARAM the thumb's BITMAP line
#pragma once

#include "gui/framework/skinbitmap.h"
#include "gui/framework/slider.h"

class CGUI_SkinSlider : public CGUI_Slider {
 public:
  CGUI_SkinSlider();
  ~CGUI_SkinSlider() override;

  bool SetRegion(const float region[4]) override;
  bool OnCreate() override;
  // Moves the thumb to the value's place.
  bool OnValueChange() override;

  CGUI_SkinBitmap& Thumb() { return m_Thumb; }

 protected:
  CGUI_SkinBitmap m_Thumb;
  float m_fThumbSize = 0;
  bool m_bParamsRead = false;
};
