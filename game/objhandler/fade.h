// Object handlers that show, hide and fade an object: never drawn (type 0),
// hold then fade out (5), fade in and out (8), hide after a delay (9), never
// hidden (10) and the alpha pulse of one polygon (12).
#pragma once
#include "Engine/handler/eventhandler.h"

struct POLYGON;

// Type 0: the object is never drawn.
class COH_Hidden : public CObjectHandler {
 public:
  explicit COH_Hidden(OBJECT* object);
  DWORD Handler() override { return 0; }
};

// Type 5: shown for hold frames, then faded out over fade frames; the
// ground spots use it too. Block: +0 hold, +4 fade (frames).
class COH_FadeOut : public CObjectHandler {
 public:
  COH_FadeOut(OBJECT* object, DWORD hold, DWORD fade);
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
  int Appear() override;
  int Disappear() override;

  // New hold and fade times (the step follows the fade).
  void SetTimes(DWORD hold, DWORD fade);
  float GetAlpha() const { return m_fAlpha; }

  DWORD m_dwHold;
  DWORD m_dwFade;
  float m_fStep;  // alpha lost per frame: 1 / fade
  DWORD m_dwTick;
  float m_fAlpha = 1.0f;
};

// Type 8: alpha rises over fade-in frames after Appear and falls over
// fade-out frames after Disappear. Block: +0 in, +4 out (frames).
class COH_Fade : public CObjectHandler {
 public:
  explicit COH_Fade(OBJECT* object);
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
  int Appear() override;
  int Disappear() override;
  float GetAlpha() const { return m_fAlpha; }

  int m_nIn = 1;
  int m_nOut = 1;
  DWORD m_dwTick;
  float m_fAlpha = 1.0f;
};

// Type 9: hidden until it appears; delay frames after Appear the whole
// object disappears. Block: +0 delay (frames).
class COH_TimedDisappear : public CObjectHandler {
 public:
  explicit COH_TimedDisappear(OBJECT* object);
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
  int Appear() override;
  int Disappear() override;

  int m_nDelay = 0;
  DWORD m_dwTick;
};

// Type 10: cannot be hidden through this handler.
class COH_Permanent : public CObjectHandler {
 public:
  explicit COH_Permanent(OBJECT* object);
  DWORD Handler() override { return 1; }
  int Appear() override;
  int Disappear() override;
};

// Type 12: the alpha of the polygon whose first texture has the block's
// name goes from `from` to `to` over rise frames and back over fall frames.
// Block: +0 from, +4 to, +8 rise, +12 fall, +16 texture name.
class COH_AlphaPulse : public CObjectHandler {
 public:
  explicit COH_AlphaPulse(OBJECT* object);
  DWORD Handler() override;
  using CEventHandler::Initialize;
  // 0 when the block is short or no polygon has the texture.
  int Initialize(void* data) override;
  // The value at frame f of the cycle.
  float ValueAt(int f) const;

  float m_fFrom = 0, m_fTo = 0;
  int m_nRise = 0, m_nFall = 0;
  POLYGON* m_pPolygon = nullptr;
  DWORD m_dwTick;
};
