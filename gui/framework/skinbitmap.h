// CGUI_SkinBitmap (class word BITMAP): a picture of the interface texture
// package ("menu/<name>"), tinted and repeated over the control, from
//   PARAM "name" [, R, G, B, A [, repeat u, repeat v]]
// and, with a second line (two RGBA colours and a period in seconds), a
// pulsing tint. "null" (any case), no line or a picture that is not in the
// archive draws nothing. A bitmap takes
// no mouse input: it is decoration, and the picture of a button must not
// hide the button from the mouse.
#pragma once

#include "gui/framework/control.h"
#include "gui/framework/skinanim.h"

struct TEXTURE;

class CGUI_SkinBitmap : public CGUI_Bitmap {
 public:
  CGUI_SkinBitmap();
  // A texture still held is released.
  ~CGUI_SkinBitmap() override;

  bool OnCreate() override;
  bool OnDestroy() override;
  bool OnDraw() override;

  // Showing restarts the pulse; the window's own visibility is set.
  void Show(bool show);
  // Releases the texture; a null, empty or "null" name leaves none, else
  // the texture of that name is registered and loaded.
  void SetTexture(const char* name);
  void PackColor();
  // The PARAM reading of OnCreate without the texture and without creating
  // the control; false with the last error set.
  bool ReadParams();

  int m_nR = 255, m_nG = 255, m_nB = 255, m_nA = 255;
  TEXTURE* GetTexture() { return m_pTexture; }
  const char* GetName() const { return m_szName; }
  DWORD GetColor() const { return m_dwColor; }
  bool IsAnimated() const { return m_bAnimated; }
  CGUI_AnimationInfo& Animation() { return m_Animation; }

 protected:
  void ReleaseCurrentTexture();

  TEXTURE* m_pTexture = nullptr;
  char m_szName[256] = {};
  float m_fRepeatU = 1.0f, m_fRepeatV = 1.0f;
  DWORD m_dwColor = 0xFFFFFFFF;
  DWORD m_dwSrcBlend = 5, m_dwDstBlend = 6;  // source alpha, inverse source alpha
  bool m_bAnimated = false;
  CGUI_AnimationInfo m_Animation;
};
