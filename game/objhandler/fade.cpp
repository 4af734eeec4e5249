/*
 * Decides from elapsed frames whether an object is visible and with what alpha. The timed handlers
 * share one pattern: Appear and Disappear store the current frame tick and a state, and Handler
 * derives the result from the frames passed since then. Handler's result tells whether the object
 * is shown, 0 meaning hidden. In the two fades, state 2 is fading out and state 3 is gone, which
 * lasts until the next Appear.
 */
#include "game/objhandler/fade.h"

#include "Engine/object/object.h"
#include "Engine/timing/frameclock.h"
#include "game/objhandler/handlerutil.h"
#include "game/objhandler/initblock.h"
#include "game/objhandler/types.h"

using objh::FramesSince;

COH_Hidden::COH_Hidden(OBJECT* object) : CObjectHandler(object, OHT_HIDDEN, 0) {}

// ---- COH_FadeOut -----------------------------------------------------------

COH_FadeOut::COH_FadeOut(OBJECT* object, DWORD hold, DWORD fade)
    : CObjectHandler(object, OHT_FADE_OUT, 0), m_dwHold(hold), m_dwFade(fade), m_dwTick(dwV3DCurrentFrameTick) {
  SetTimes(hold, fade);
}

// Keeps m_fStep in line with the fade, so the times should be changed through here: a fade of 50
// gives 0.02 per frame. A fade of 0 would divide by zero and gets 1.
void COH_FadeOut::SetTimes(DWORD hold, DWORD fade) {
  m_dwHold = hold;
  m_dwFade = fade;
  m_fStep = fade ? 1.0f / static_cast<float>(fade) : 1.0f;
}

int COH_FadeOut::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  // Read into locals so that a short block leaves the old times in place.
  DWORD hold = 0, fade = 0;
  if (!b.Dword(0, &hold) || !b.Dword(4, &fade)) return 0;
  SetTimes(hold, fade);
  return 1;
}

int COH_FadeOut::Appear() {
  m_fAlpha = 1.0f;
  // Restores the alpha that an earlier fade may have left at 0.
  objh::SetObjectAlpha(m_pObject, 1.0f);
  m_dwTick = dwV3DCurrentFrameTick;
  m_nState = 1;
  return 0;
}

int COH_FadeOut::Disappear() {
  m_dwTick = dwV3DCurrentFrameTick;
  m_nState = 2;
  return 0;
}

DWORD COH_FadeOut::Handler() {
  // Disappear restarts the tick, so the fade below counts from this frame. With hold 100 and fade
  // 50, alpha is still 1 at frame 100, 0.5 at frame 125, and the object is gone at frame 150.
  if (m_nState == 1 && static_cast<DWORD>(FramesSince(m_dwTick)) >= m_dwHold) Disappear();
  if (m_nState == 2) {
    DWORD f = static_cast<DWORD>(FramesSince(m_dwTick));
    if (f >= m_dwFade) {
      // A fade of 0 frames ends here at once.
      m_fAlpha = 0.0f;
      objh::SetObjectAlpha(m_pObject, 0.0f);
      m_nState = 3;
      return 0;
    }
    m_fAlpha = 1.0f - static_cast<float>(f) * m_fStep;
    objh::SetObjectAlpha(m_pObject, m_fAlpha);
  }
  return m_nState == 3 ? 0 : 1;
}

// ---- COH_Fade --------------------------------------------------------------

COH_Fade::COH_Fade(OBJECT* object) : CObjectHandler(object, OHT_FADE, 0), m_dwTick(dwV3DCurrentFrameTick) {}

int COH_Fade::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  int in = 0, out = 0;
  if (!b.Int(0, &in) || !b.Int(4, &out)) return 0;
  m_nIn = in;
  m_nOut = out;
  return 1;
}

// Leaves the alpha alone; the next Handler call sets it from the new tick.
int COH_Fade::Appear() {
  m_dwTick = dwV3DCurrentFrameTick;
  m_nState = 0;
  return 0;
}

int COH_Fade::Disappear() {
  m_dwTick = dwV3DCurrentFrameTick;
  m_nState = 2;
  return 0;
}

DWORD COH_Fade::Handler() {
  int f = FramesSince(m_dwTick);
  if (m_nState == 0) {
    // A fade-in of 0 or less goes straight to full alpha, which also avoids the division. With 20
    // frames, frame 5 gives 0.25.
    if (f < m_nIn) {
      m_fAlpha = static_cast<float>(f) / static_cast<float>(m_nIn);
    } else {
      m_fAlpha = 1.0f;
      m_nState = 1;
    }
  } else if (m_nState == 2) {
    // The same guard as for the fade-in: 0 or less hides the object at once.
    if (f < m_nOut) {
      m_fAlpha = 1.0f - static_cast<float>(f) / static_cast<float>(m_nOut);
    } else {
      m_fAlpha = 0.0f;
      objh::SetObjectAlpha(m_pObject, 0.0f);
      m_nState = 3;
      return 0;
    }
  } else if (m_nState == 3) {
    return 0;
  }
  objh::SetObjectAlpha(m_pObject, m_fAlpha);
  return 1;
}

// ---- COH_TimedDisappear ----------------------------------------------------

COH_TimedDisappear::COH_TimedDisappear(OBJECT* object)
    : CObjectHandler(object, OHT_TIMED_DISAPPEAR, 0), m_dwTick(dwV3DCurrentFrameTick) {
  // State 3 is hidden, so nothing shows and no delay runs before Appear.
  m_nState = 3;
}

int COH_TimedDisappear::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  return b.Int(0, &m_nDelay) ? 1 : 0;
}

int COH_TimedDisappear::Appear() {
  m_nState = 1;
  m_dwTick = dwV3DCurrentFrameTick;
  return 0;
}

int COH_TimedDisappear::Disappear() {
  m_nState = 3;
  // The state is set first, so the object's other handlers are told to go
  // and this one is not called again.
  if (m_pObject) ObjectDisappear(m_pObject);
  return 0;
}

DWORD COH_TimedDisappear::Handler() {
  // State 3 is left out, so the object is told to disappear once per Appear, not in every later
  // frame.
  if ((m_nState == 0 || m_nState == 1) && FramesSince(m_dwTick) >= m_nDelay) Disappear();
  return m_nState == 3 ? 0 : 1;
}

// ---- COH_Permanent ---------------------------------------------------------

COH_Permanent::COH_Permanent(OBJECT* object) : CObjectHandler(object, OHT_PERMANENT, 0) {}

int COH_Permanent::Appear() {
  m_nState = 1;
  return 0;
}

// Sets the same state as Appear, so a request to hide has no effect on this handler.
int COH_Permanent::Disappear() {
  m_nState = 1;
  return 0;
}

// ---- COH_AlphaPulse --------------------------------------------------------

COH_AlphaPulse::COH_AlphaPulse(OBJECT* object)
    : CObjectHandler(object, OHT_ALPHA_PULSE, 0), m_dwTick(dwV3DCurrentFrameTick) {}

int COH_AlphaPulse::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  char name[DATA_TEXT_LINE_MAX];
  if (!b.Float(0, &m_fFrom) || !b.Float(4, &m_fTo) || !b.Int(8, &m_nRise) || !b.Int(12, &m_nFall) ||
      !b.Name(16, name))
    return 0;
  // Negative times count as none.
  if (m_nRise < 0) m_nRise = 0;
  if (m_nFall < 0) m_nFall = 0;
  // Without a matching polygon Initialize fails, and Handler's null check keeps it from doing
  // anything.
  m_pPolygon = objh::FindPolygonByTexture(m_pObject, name);
  m_dwTick = dwV3DCurrentFrameTick;
  return m_pPolygon ? 1 : 0;
}

// With from 0.2, to 1.0, rise 10 and fall 30 the cycle is 40 frames: frame 5 gives 0.6 on the way
// up, frame 10 gives 1.0, frame 25 gives 0.6 on the way down, and frame 40 is back at 0.2.
float COH_AlphaPulse::ValueAt(int f) const {
  // Widened before adding, since the sum of two large times could overflow an int.
  long long cycle = static_cast<long long>(m_nRise) + m_nFall;
  // A pulse of no length stays at its top value.
  if (cycle <= 0) return m_fTo;
  long long t = f % cycle;
  // The remainder takes the sign of f: with a cycle of 40, frame -1 becomes 39.
  if (t < 0) t += cycle;
  if (t <= m_nRise) {
    // No rise time: the value is at its top at the cycle's first frame.
    if (m_nRise == 0) return m_fTo;
    return m_fFrom + static_cast<float>(t) * (m_fTo - m_fFrom) / static_cast<float>(m_nRise);
  }
  // t > rise, so fall is at least 1 here.
  return m_fTo + static_cast<float>(t - m_nRise) * (m_fFrom - m_fTo) / static_cast<float>(m_nFall);
}

DWORD COH_AlphaPulse::Handler() {
  if (m_pPolygon) objh::SetPolygonAlpha(m_pPolygon, ValueAt(FramesSince(m_dwTick)));
  return 1;
}
