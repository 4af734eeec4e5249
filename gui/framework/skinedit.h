// CGUI_SkinEdit (class word EDIT): the text field drawn with a STATIC member
// over a picture, with a blinking caret while it has the focus. Exactly two
// PARAM lines: the text's STATIC line and the background's BITMAP line.
// A bitmap font takes no byte of 0x80 or above and no composition.
#pragma once

#include "Engine/anim2d/anim2d.h"
#include "gui/framework/edit.h"
#include "gui/framework/skinbitmap.h"
#include "gui/framework/skinstatic.h"

class CGUI_SkinEdit : public CGUI_Edit {
 public:
  CGUI_SkinEdit();
  ~CGUI_SkinEdit() override;

  bool SetCaption(const std::string& text) override;
  bool SetRegion(const float region[4]) override;
  bool OnCreate() override;
  bool OnSetFocus() override;
  bool OnKillFocus() override;
  bool OnChar(char c) override;
  bool OnComposition(char lead, char trail) override;
  bool OnDraw() override;
  bool SetAlign(unsigned bits) override;
  bool SetPasswordStyle(bool password) override;
  bool OnTextChange(const std::string& text) override;
  int GetTextFontKind() override { return m_Text.GetFontKind(); }

  // The width of the first length characters of text, in screen units.
  virtual double MeasureText(const char* text, int length);
  virtual CGUI_SkinStatic* GetTextStatic() { return &m_Text; }

  bool IsFocused() const { return m_bFocused; }
  CGUI_SkinBitmap& Background() { return m_Background; }

 protected:
  CGUI_SkinStatic m_Text;
  CGUI_SkinBitmap m_Background;
  _ANIMATEEX m_Caret{};
  bool m_bFocused = false;
  bool m_bParamsRead = false;
};
