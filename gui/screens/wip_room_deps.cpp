/*
 * Draws a gauge as a skinned picture with a coloured rectangle over it, sized anew at each draw
 * from the fraction its owner last wrote.
 */
#include "gui/screens/wip_room_deps.h"

#include "Engine/render/device.h"
#include "Engine/sprite/sprite.h"

bool CGaugeBitmap::OnCreate() {
  Init2DAnimate(static_cast<WORD>(0), &m_Fill, 0, 0, 0);
  fFillFraction = 0.0f;
  byHorizontal = 0;
  return CGUI_SkinBitmap::OnCreate();
}

bool CGaugeBitmap::OnDraw() {
  CGUI_SkinBitmap::OnDraw();
  Process2DAnimate(&m_Fill, 1);
  float pos[2];
  GetAlignedPos(pos, true);
  const float w = m_afRegion[2], h = m_afRegion[3];
  m_Fill.x = pos[0];
  // The fill grows upwards: top 100, height 40 and fraction 0.25 give y = 100 + 40 - 10 = 130.
  m_Fill.y = byHorizontal ? pos[1] : pos[1] + h - h * fFillFraction;
  m_Fill.current.x = m_Fill.current.y = 0;
  m_Fill.current.width = byHorizontal ? w * fFillFraction : w;
  m_Fill.current.height = byHorizontal ? h : h * fFillFraction;
  DrawFrameBitmap(&m_Fill, dwFillColor, V3DALIGN_LEFT);
  return true;
}
