// Minimal stand-in for the gauge bitmap that the loading-scene work builds
// (its own header replaces this one at merge): a skinned bitmap with a fill
// rectangle drawn over it in the fill colour. The HUD's bar, option icons
// and item icons derive from it.
#pragma once

#include "Engine/anim2d/anim2d.h"
#include "gui/framework/skinbitmap.h"
#include "platform/system/types.h"

class CGaugeBitmap : public CGUI_SkinBitmap {
 public:
  // Fill fraction and horizontal flag 0, then the skinned bitmap's creation.
  bool OnCreate() override;
  // The picture with its own blend pair, then the fill: bottom-anchored
  // (horizontal flag 0) or left-anchored, fraction of the region.
  bool OnDraw() override;

  // Written directly by the owners.
  DWORD dwFillColor = 0;
  float fFillFraction = 0.0f;
  BYTE byHorizontal = 0;
  void SetBlend(DWORD src, DWORD dst) {
    m_dwSrcBlend = src;
    m_dwDstBlend = dst;
  }

 protected:
  _ANIMATEEX m_Fill{};
};
