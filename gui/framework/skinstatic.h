// CGUI_SkinStatic (class word STATIC): a caption drawn with the game
// program's text label, in a GDI font ("SYSTEM") or a bitmap font ("MENU",
// "NORMAL", "DIGIT"), from its PARAM line:
//   PARAM "font", char width, char height [, stroke [, R, G, B, A]]
// A NORMAL static also has a glow label in the blurred font, pulsing with
// its colour animation (second PARAM line, or the defaults) while the mouse
// is over it.
#pragma once

#include <memory>

#include "gui/framework/control.h"
#include "gui/framework/skinanim.h"

class CV3DText;
struct FONTCOLORARRAY;

class CGUI_SkinStatic : public CGUI_Static {
 public:
  CGUI_SkinStatic();
  ~CGUI_SkinStatic() override;

  bool SetCaption(const std::string& text) override;
  bool SetRegion(const float region[4]) override;
  bool OnCreate() override;
  // Deletes the labels.
  bool OnDestroy() override;
  bool OnMouseEnter() override;
  bool OnMouseLeave() override;
  bool OnDraw() override;

  // The PARAM reading of OnCreate (and the glow label of a NORMAL static)
  // without the text label and without creating the control; false with
  // the last error set.
  bool ReadParams();

  // Label colour (bound classes change it to recolour the text).
  int m_nR = 255, m_nG = 255, m_nB = 255, m_nA = 255;
  // 0 GDI font, 1 bitmap font.
  int GetFontKind() const { return m_nFontKind; }
  CV3DText* GetText() { return m_pText.get(); }
  CGUI_AnimationInfo& Animation() { return m_Animation; }
  bool IsHover() const { return m_bHover; }

 protected:
  std::unique_ptr<CV3DText> m_pText;
  void* m_pFont = nullptr;
  int m_nFontKind = 0;
  float m_fCharWidth = 0, m_fCharHeight = 0;
  int m_nStroke = 0;
  std::unique_ptr<CV3DText> m_pGlow;
  CGUI_AnimationInfo m_Animation;
  bool m_bHover = false;
};
