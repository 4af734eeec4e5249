/*
 * Keeps a value that moves with the frame clock and draws it as a bar. The owner spends or adds
 * through QuerySolidGauge, Handler then moves the value by elapsed frames times the rate, and Draw
 * turns it into a filled fraction of the bar. The overheating variant reuses Draw but reverses the
 * sense: spending raises the value, and a latch set at the maximum holds until the value drops
 * below the threshold.
 */
#include "game/weapon/gauge.h"

#include "Engine/render/device.h"
#include "Engine/sprite/sprite.h"
#include "Engine/timing/frameclock.h"

CGauge::CGauge(float max, float value, float rate, float threshold, int firstBar, int secondBar, float x, float y,
               float width, float height, GAUGE_DIR direction)
    : m_fMax(max),
      m_fRate(rate),
      m_fX(x),
      m_fY(y),
      m_fXPixels(SCREEN_X * x),
      m_fYPixels(SCREEN_Y * y),
      m_fWidthPixels(SCREEN_X * width),
      m_fHeightPixels(SCREEN_Y * height),
      m_fThreshold(threshold),
      m_Direction(direction),
      m_fBaseValue(value),
      m_dwBaseTick(dwV3DCurrentFrameTick),
      m_fValue(value) {
  Init2DAnimate(static_cast<WORD>(firstBar), &m_FirstBar, x, y, 0);
  Init2DAnimate(static_cast<WORD>(secondBar), &m_SecondBar, x, y, 0);
}

// Restarts the refill from the reduced value, because Handler computes from the base value and
// tick rather than from the last result.
int CGauge::QuerySolidGauge(float amount) {
  if (m_fValue < amount) return 0;
  SetGauge(m_fValue - amount);
  m_bMoving = 1;
  return 1;
}

void CGauge::SetGauge(float value) {
  m_fBaseValue = value;
  m_fValue = value;
  m_dwBaseTick = dwV3DCurrentFrameTick;
}

unsigned long CGauge::Handler() {
  if (m_bMoving) {
    // Recomputed from the base rather than accumulated: base 20, rate 0.5 and a gap of 10 frames
    // give 25, however often Handler ran in between.
    m_fValue = m_fBaseValue + static_cast<float>(GetFrameGap(m_dwBaseTick, dwV3DCurrentFrameTick)) * m_fRate;
    if (m_fValue > m_fMax) {
      m_fValue = m_fMax;
      m_bMoving = 0;
    }
  }
  return 1;
}

__2DTEXTURE* CGauge::GetBarAnimate() {
  _ANIMATEEX* bar = m_fValue > m_fThreshold ? &m_FirstBar : &m_SecondBar;
  Process2DAnimate(bar, 1);
  return &bar->current;
}

int CGauge::AddBGAnimate(int animation) {
  _ANIMATEEX a = {};
  Init2DAnimate(static_cast<WORD>(animation), &a, m_fX, m_fY, 0);
  m_Backgrounds.push_back(a);
  return 1;
}

unsigned long CGauge::Draw() {
  float v = m_fValue < m_fMax ? m_fValue : m_fMax;
  for (_ANIMATEEX& b : m_Backgrounds) {
    Process2DAnimate(&b, 1);
    ShowFrameBitmap(&b);
  }
  // The virtual call lets the overheating gauge supply its third bar here.
  __2DTEXTURE* bar = GetBarAnimate();
  if (!bar || !(m_fMax > 0)) return 1;
  float alpha = bar->alpha < 0 ? 0 : (bar->alpha > 1 ? 1 : bar->alpha);
  // Opacity goes in the top byte over white: alpha 0.5 becomes 127, giving 0x7FFFFFFF.
  DWORD colour = (static_cast<DWORD>(alpha * 255.0f) << 24) | 0xFFFFFF;
  float fill = v / m_fMax;
  if (fill < 0) fill = 0;
  switch (m_Direction) {
    case LEFT_TO_RIGHT:
      ShowFrameBitmap(bar, m_fXPixels, m_fYPixels, 0.01f, fill * m_fWidthPixels, m_fHeightPixels, colour,
                      V3DALIGN_LEFT);
      break;
    case RIGHT_TO_LEFT:
      // The left edge moves so that the right edge stays fixed: x 400, width 200 and fill 0.25
      // draw 50 pixels from 350.
      ShowFrameBitmap(bar, m_fXPixels - fill * m_fWidthPixels, m_fYPixels, 0.01f, fill * m_fWidthPixels,
                      m_fHeightPixels, colour, V3DALIGN_LEFT);
      break;
    case BOTTOM_TO_TOP:
      DrawFrameBitmap(bar->texture, m_fXPixels, m_fYPixels - fill * m_fHeightPixels, 0.01f, m_fWidthPixels,
                      fill * m_fHeightPixels, 5, 6, colour, V3DALIGN_LEFT);
      break;
    case TOP_TO_BOTTOM:
      ShowFrameBitmap(bar, m_fXPixels, m_fYPixels, 0.01f, m_fWidthPixels, fill * m_fHeightPixels, colour,
                      V3DALIGN_LEFT);
      break;
  }
  return 1;
}

COverheatGauge::COverheatGauge(float max, float value, float rate, float threshold, float x, float y, float width,
                               float height)
    : CGauge(max, value, rate, threshold, 202, 201, x, y, width, height, BOTTOM_TO_TOP) {
  Init2DAnimate(199, &m_OverheatedBar, x, y, 0);
}

int COverheatGauge::QuerySolidGauge(float heat) {
  // The sum may pass the maximum; Draw clamps its own copy, so the excess still has to cool off.
  m_fValue += heat * m_fIncreasingScale;
  if (m_fValue < 0) m_fValue = 0;
  m_bMoving = 1;
  m_dwBaseTick = dwV3DCurrentFrameTick;
  m_fBaseValue = m_fValue;
  if (m_fValue >= m_fMax) m_bOverheated = 1;
  return 1;
}

unsigned long COverheatGauge::Handler() {
  // The rate must be negative for heat to fall. A scale of 2 doubles the heat added and halves the
  // cooling. Moving the base tick afterwards keeps the same frames from being counted twice.
  m_fValue += static_cast<float>(GetFrameGap(m_dwBaseTick, dwV3DCurrentFrameTick)) / m_fIncreasingScale * m_fRate;
  m_dwBaseTick = dwV3DCurrentFrameTick;
  if (m_fValue < 0) {
    m_fValue = 0;
    m_bMoving = 0;
  }
  // With maximum 100 and threshold 40, a gauge that reached 100 is still overheated at 60 and
  // recovers below 40.
  if (m_bOverheated && m_fValue < m_fThreshold) m_bOverheated = 0;
  return 1;
}

__2DTEXTURE* COverheatGauge::GetBarAnimate() {
  _ANIMATEEX* bar = m_bOverheated ? &m_OverheatedBar : (m_fValue <= m_fThreshold ? &m_FirstBar : &m_SecondBar);
  Process2DAnimate(bar, 1);
  return &bar->current;
}

void COverheatGauge::SetGauge(float value, int overheated) {
  CGauge::SetGauge(value);
  m_bOverheated = overheated;
}
