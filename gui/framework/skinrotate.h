// The two buttons that step through a fixed set of choices, one step per
// click. CGUI_RotateButton (ROTATEBUTTON) shows one picture per PARAM line:
//   PARAM "picture" [, R, G, B, A [, next index]]
// CGUI_RotateTextButton (ROTATETEXTBUTTON) shows one text per item; its
// first line is the caption's STATIC line, then per item:
//   PARAM "text" [, R, G, B, A [, next index]]
// The next index defaults to the following choice, the last wrapping to 0.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/framework/control.h"
#include "gui/framework/skinbitmap.h"
#include "gui/framework/skinstatic.h"

class CGUI_RotateButton : public CGUI_Button {
 public:
  CGUI_RotateButton();
  ~CGUI_RotateButton() override;

  bool SetRegion(const float region[4]) override;
  bool SetVisible(bool visible, bool recursive) override;
  bool SetAlign(unsigned bits) override;
  bool OnCreate() override;
  // Select(-1), sound 40040, the control's click.
  bool OnLButtonUp() override;
  // After each change of choice; screens override it.
  virtual bool OnSelChange() { return true; }

  // -1 steps to the next choice; an index outside the pictures keeps the
  // current choice (false). No sound.
  bool Select(int index);
  bool ReadParams();

  int GetCurSel() const { return m_nCurrent; }
  int GetNumImages() const { return static_cast<int>(m_Images.size()); }
  CGUI_SkinBitmap* GetImage(int i) { return i >= 0 && i < GetNumImages() ? m_Images[i] : nullptr; }

 protected:
  std::vector<CGUI_SkinBitmap*> m_Images;  // children of the button
  std::vector<int> m_Transitions;
  int m_nCurrent = -1;
  CGUI_SkinBitmap* m_pCurrentImage = nullptr;
  bool m_bParamsRead = false;
};

class CGUI_RotateTextButton : public CGUI_Button {
 public:
  CGUI_RotateTextButton();
  ~CGUI_RotateTextButton() override;

  bool SetCaption(const std::string& text) override;
  bool SetRegion(const float region[4]) override;
  bool OnCreate() override;
  // Select(-1), sound 40010, the control's click.
  bool OnLButtonUp() override;
  virtual bool OnSelChange() { return true; }

  // -1 steps to the next item; any other index is taken modulo the item
  // count. With no items nothing changes (false). No sound.
  bool Select(int index);
  bool ReadParams();

  int GetCurSel() const { return m_nCurrent; }
  int GetNumItems() const { return static_cast<int>(m_Texts.size()); }
  CGUI_SkinStatic& Caption() { return m_Caption; }

 protected:
  CGUI_SkinStatic m_Caption;
  std::vector<std::string> m_Texts;
  std::vector<DWORD> m_Colors;
  std::vector<int> m_Transitions;
  int m_nCurrent = 0;
  bool m_bParamsRead = false;
};
