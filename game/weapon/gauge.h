// Gauges: CGauge, a value between 0 and a maximum that refills over time,
// pays for actions and draws as a bar; COverheatGauge, weapon heat that every
// shot adds to, that falls by itself, and that stays overheated from its
// maximum until it falls below its threshold.
#pragma once
#include <vector>

#include "Engine/anim2d/anim2d.h"
#include "platform/system/types.h"

class CGauge {
 public:
  enum GAUGE_DIR { LEFT_TO_RIGHT = 0, RIGHT_TO_LEFT = 1, BOTTOM_TO_TOP = 2, TOP_TO_BOTTOM = 3 };

  CGauge(float max, float value, float rate, float threshold, int firstBar, int secondBar, float x, float y,
         float width, float height, GAUGE_DIR direction);
  CGauge(const CGauge&) = delete;
  CGauge& operator=(const CGauge&) = delete;
  virtual ~CGauge() = default;

  // Pays amount when the value covers it: 1, else 0 (nothing changes).
  virtual int QuerySolidGauge(float amount);
  // The value, from which the gauge moves again.
  virtual void SetGauge(float value);
  // Refills towards the maximum; 1.
  virtual unsigned long Handler();
  virtual unsigned long Draw();
  virtual __2DTEXTURE* GetBarAnimate();

  // Appends a background animation at the bar's position; 1.
  int AddBGAnimate(int animation);
  float GetGauge() const { return m_fValue; }
  float GetMax() const { return m_fMax; }
  bool IsMoving() const { return m_bMoving != 0; }

 protected:
  float m_fMax;
  float m_fRate;
  float m_fX, m_fY;
  float m_fXPixels, m_fYPixels, m_fWidthPixels, m_fHeightPixels;
  float m_fThreshold;
  GAUGE_DIR m_Direction;
  _ANIMATEEX m_FirstBar = {};
  _ANIMATEEX m_SecondBar = {};
  std::vector<_ANIMATEEX> m_Backgrounds;
  float m_fBaseValue;
  DWORD m_dwBaseTick;
  int m_bMoving = 1;
  float m_fValue;
};

class COverheatGauge : public CGauge {
 public:
  COverheatGauge(float max, float value, float rate, float threshold, float x, float y, float width, float height);

  // Adds heat (times the increasing scale, never below 0); always 1. At the
  // maximum the gauge becomes overheated.
  int QuerySolidGauge(float heat) override;
  // Lets the heat fall by the frames since the last call.
  unsigned long Handler() override;
  __2DTEXTURE* GetBarAnimate() override;

  using CGauge::SetGauge;
  void SetGauge(float value, int overheated);
  void SetIncreasingScale(float scale) { m_fIncreasingScale = scale; }
  bool IsOverheated() const { return m_bOverheated != 0; }

 private:
  _ANIMATEEX m_OverheatedBar = {};
  int m_bOverheated = 0;
  float m_fIncreasingScale = 1.0f;
};
