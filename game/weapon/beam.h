// CLaser: the short-lived beam of a laser shot. A two-point volume particle
// from the muzzle to the end of the shot that stays whole for a delay and
// then shrinks towards its end point over ten frames. Its owner calls
// Handler() once a frame and deletes the beam once Handler() answers 0.
#pragma once
#include "Engine/anim2d/anim2d.h"
#include "Engine/math/vector.h"
#include "Engine/render/v3dvertex.h"
#include "platform/system/types.h"

struct _WEAPON;

class CLaser {
 public:
  // Frames over which the beam shrinks once its delay is over.
  static constexpr int kShrinkFrames = 10;

  // A beam from `from` to `to` drawn with the first frame of 2D animation
  // `animation`, whole for `delay` frames (a delay below 1 counts as 1).
  // The weapon is not kept.
  CLaser(_WEAPON* weapon, int animation, const __3DCOORD* from, const __3DCOORD* to, int delay);
  CLaser(const CLaser&) = delete;
  CLaser& operator=(const CLaser&) = delete;

  // Queues the beam for drawing; 1 while it lives, 0 once it has ended (it
  // was queued once more in that call). The queued vertices belong to the
  // beam: it must outlive the frame's alpha stack.
  unsigned long Handler();

  const V3DTLVERTEX* Vertices() const { return m_Vertex; }
  int Delay() const { return m_nDelay; }

  float m_fWidth = 10.0f;
  V3DTLVERTEX m_Vertex[2] = {};
  __3DCOORD m_Start;
  __3DCOORD m_Step;
  _ANIMATEEX m_Animation = {};
  int m_nDelay;
  int m_nEndFrame;
  DWORD m_dwStartTick;
  int m_nFade[3];
};
