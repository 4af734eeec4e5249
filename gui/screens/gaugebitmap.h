// CGaugeBitmap: a skinned bitmap with a coloured fill over it, the loading
// bar and the HUD's item icons. The fill is clipped to the opaque pixels of
// the bitmap's own picture through the depth buffer: the picture writes depth
// where its alpha is above 15, and the fill is drawn only where the depth
// equals the picture's, so a fill can take the shape of an icon.
#pragma once

#include "Engine/anim2d/anim2d.h"
#include "gui/framework/skinbitmap.h"

class CGaugeBitmap : public CGUI_SkinBitmap {
 public:
  // Starts the fill quad (2D animation 0); empty, vertical fill.
  bool OnCreate() override;
  // The picture (writing depth), then the fill over its opaque pixels.
  bool OnDraw() override;

  _ANIMATEEX FillAnimation{};
  // Set by the owner; not clamped (a fraction above 1 shows the picture full).
  unsigned long dwFillColor = 0;
  float fFill = 0.0f;
  // 0: grows upward from the bottom edge; else rightward from the left edge.
  unsigned char byHorizontal = 0;
  // The blend pair the picture is drawn with.
  void SetBlend(DWORD src, DWORD dst) {
    m_dwSrcBlend = src;
    m_dwDstBlend = dst;
  }
};
