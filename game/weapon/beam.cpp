#include "game/weapon/beam.h"

#include "Engine/particle/particle.h"
#include "Engine/timing/frameclock.h"

CLaser::CLaser(_WEAPON*, int animation, const __3DCOORD* from, const __3DCOORD* to, int delay)
    : m_Start(*from),
      m_Step{(to->x - from->x) * 0.1f, (to->y - from->y) * 0.1f, (to->z - from->z) * 0.1f},
      // The fade word divides by the delay: a beam holds at least one frame.
      m_nDelay(delay > 0 ? delay : 1),
      m_nEndFrame(m_nDelay + kShrinkFrames),
      m_dwStartTick(dwV3DCurrentFrameTick),
      m_nFade{255, 255, 255 / m_nDelay} {
  m_Vertex[0].sx = from->x, m_Vertex[0].sy = from->y, m_Vertex[0].sz = from->z;
  m_Vertex[1].sx = to->x, m_Vertex[1].sy = to->y, m_Vertex[1].sz = to->z;
  m_Vertex[0].color = m_Vertex[1].color = 0xFFFFFFFF;
  Init2DAnimate(static_cast<WORD>(animation), &m_Animation, 0, 0, 0);
}

unsigned long CLaser::Handler() {
  // The animation is never advanced: the beam keeps its first frame.
  ShowVolumeParticle(&m_Animation.current, m_Vertex, 2);
  int age = GetFrameGap(m_dwStartTick, dwV3DCurrentFrameTick);
  if (age >= m_nDelay) {
    if (age >= m_nEndFrame) return 0;
    float k = static_cast<float>(age - m_nDelay);
    m_Vertex[0].sx = m_Start.x + k * m_Step.x;
    m_Vertex[0].sy = m_Start.y + k * m_Step.y;
    m_Vertex[0].sz = m_Start.z + k * m_Step.z;
  }
  return 1;
}
