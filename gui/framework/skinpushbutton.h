// CGUI_SkinPushButton (class word PUSHBUTTON): a caption and four state
// pictures (normal, a second picture that no state shows, hover, pressed)
// from seven PARAM lines:
//   0 the caption's STATIC line; 1 normal; 2 second; 3, 4 hover picture and
//   its pulse; 5, 6 pressed picture and its pulse;
//   an eighth line "EDIT_ID", step, limit makes it a spin button that adds
//   step to a number edit of its dialog.
// Hover, press and click sounds; the base click that every bound button of
// the screens calls (OnLButtonUp).
#pragma once

#include "gui/framework/control.h"
#include "gui/framework/skinbitmap.h"
#include "gui/framework/skinstatic.h"

class CGUI_Edit;

class CGUI_SkinPushButton : public CGUI_PushButton {
 public:
  CGUI_SkinPushButton();
  ~CGUI_SkinPushButton() override;

  bool SetCaption(const std::string& text) override;
  bool SetRegion(const float region[4]) override;
  bool SetVisible(bool visible, bool recursive) override;
  bool SetHitTest(bool hitTest) override;
  bool SetAlign(unsigned bits) override;
  bool OnCreate() override;
  bool OnMouseEnter() override;
  bool OnMouseLeave() override;
  bool OnLButtonDown() override;
  // The base click: state pictures restored; a spin button steps its edit
  // (false when the edit has no number) and sounds; a button without caption
  // sounds; then the control's click.
  bool OnLButtonUp() override;
  // Disabled shows the pressed picture; hover, sounds and clicks go on.
  virtual bool SetDisabled(bool disabled);

  // Hides the caption and the shown pair, shows image and base (either may
  // be null) with their pulse restarted, then the caption.
  void SetStateImages(CGUI_SkinBitmap* image, CGUI_SkinBitmap* base);
  // Distributes the PARAM lines to the members, at the first creation only.
  bool ReadParams();

  bool IsDisabled() const { return m_bDisabled; }
  bool IsHover() const { return m_bHover; }
  CGUI_SkinStatic& Caption() { return m_Caption; }
  CGUI_SkinBitmap& NormalImage() { return m_Normal; }
  CGUI_SkinBitmap& SecondImage() { return m_Second; }
  CGUI_SkinBitmap& HoverImage() { return m_Hover; }
  CGUI_SkinBitmap& PressedImage() { return m_Pressed; }
  CGUI_Edit* GetLinkedEdit() { return m_pLinkedEdit; }

 protected:
  CGUI_SkinStatic m_Caption;
  CGUI_SkinBitmap m_Normal;
  CGUI_SkinBitmap m_Second;
  CGUI_SkinBitmap m_Hover;
  CGUI_SkinBitmap m_Pressed;
  CGUI_SkinBitmap* m_pShownImage = nullptr;
  CGUI_SkinBitmap* m_pShownBase = nullptr;
  bool m_bHover = false;
  bool m_bDisabled = false;
  CGUI_Edit* m_pLinkedEdit = nullptr;
  int m_nStep = 0;
  bool m_bParamsRead = false;
};
