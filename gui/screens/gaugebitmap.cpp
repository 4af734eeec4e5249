/*
 * Draws a skin picture and a partial colour fill in two passes; the first leaves the depth values
 * that the second is tested against, so the passes cannot be swapped.
 */
#include "gui/screens/gaugebitmap.h"

#include "Engine/render/device.h"
#include "Engine/sprite/sprite.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "platform/graphics/d3dconst.h"
#include "platform/graphics/gldevice.h"

namespace {
void RS(DWORD state, DWORD value) {
  if (lpD3Ddevice7) lpD3Ddevice7->SetRenderState(state, value);
}
}  // namespace

bool CGaugeBitmap::OnCreate() {
  Init2DAnimate(static_cast<WORD>(0), &FillAnimation, 0.0f, 0.0f, 0.0f);
  fFill = 0.0f;
  byHorizontal = 0;
  return CGUI_SkinBitmap::OnCreate();
}

bool CGaugeBitmap::OnDraw() {
  RS(D3DRENDERSTATE_ZENABLE, 1);
  RS(D3DRENDERSTATE_ZWRITEENABLE, 1);
  // ALWAYS lets the picture write its depth whatever the buffer holds from earlier drawing.
  RS(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
  RS(D3DRENDERSTATE_ALPHATESTENABLE, 1);
  RS(D3DRENDERSTATE_ALPHAREF, 15);
  RS(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATER);
  CGUI_Window::OnDraw();
  float pos[2];
  GetAlignedPos(pos, true);
  if (m_pTexture) CGUI_SkinBitmap::OnDraw();  // the picture at depth 0.01
  RS(D3DRENDERSTATE_ALPHATESTENABLE, 0);
  RS(D3DRENDERSTATE_ZWRITEENABLE, 0);
  RS(D3DRENDERSTATE_ZFUNC, D3DCMP_EQUAL);
  Process2DAnimate(&FillAnimation, 1);
  const float w = m_afRegion[2], h = m_afRegion[3];
  FillAnimation.x = pos[0];
  // The vertical fill keeps its bottom edge fixed: with h = 40 and fFill = 0.25 the quad starts 30
  // below the top and is 10 high.
  FillAnimation.y = byHorizontal ? pos[1] : pos[1] + h - h * fFill;
  FillAnimation.current.x = FillAnimation.current.y = 0;
  FillAnimation.current.width = byHorizontal ? w * fFill : w;
  FillAnimation.current.height = byHorizontal ? h : h * fFill;
  DrawFrameBitmap(&FillAnimation, dwFillColor, V3DALIGN_LEFT);
  RS(D3DRENDERSTATE_ZENABLE, 0);
  return true;
}
