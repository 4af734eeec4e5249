// Four small per-frame handlers that draw or time something for a few
// frames and then finish: a particle trail along a path, a 2D animation at
// a world point, a frame timer, and the camera driven by a motion of the
// camera character. Event scripts start them as children; weapons and the
// robot controller also put them into GlobalScriptList. Handler() answers 0
// once the handler is finished; its holder then deletes it.
#pragma once
#include "Engine/anim2d/anim2d.h"
#include "Engine/handler/eventhandler.h"

struct _PARTICLE;

// A particle trail from the path's first point along its second vector.
class CEH_ParticleTail : public CEventHandler {
 public:
  // anim: number of the 2D animation each particle runs (a number outside
  // the table gives particles that draw nothing). Emits count particles a
  // frame for frames frames, each living life frames. Takes the path over
  // when ownsPath is non-zero.
  CEH_ParticleTail(int anim, float spread, int life, int count, float speed, int frames, CPathHandler* path,
                   int ownsPath);
  ~CEH_ParticleTail() override;
  // Emits and ages the trail; 0 once every emitted particle has expired.
  DWORD Handler() override;

 private:
  int m_bOwnsPath;
  ANIMATE m_Animate;
  _PARTICLE* m_pParticles = nullptr;
  CPathHandler* m_pPath;
  float m_fSpread, m_fSpeed;
  int m_nFrames;
  int m_nLife;
  int m_nCount;
};

// One run of a 2D animation at a world point.
class CEH_Animate2D : public CEventHandler {
 public:
  CEH_Animate2D(unsigned short anim, float x, float y, float z);
  // Draws the current frame; 0 once the animation has run its length.
  DWORD Handler() override;

 private:
  _ANIMATEEX m_Instance;
  float m_fX, m_fY, m_fZ;
};

// Runs frames + 1 calls: 1 while frames are left, then 0.
class CEH_Timer : public CEventHandler {
 public:
  explicit CEH_Timer(int frames) : m_nFrames(frames) {}
  DWORD Handler() override;
  int FramesLeft() const { return m_nFrames; }

 private:
  int m_nFrames;
};

// Drives the camera by a motion of the camera character placed at (x, y, z)
// until a control character exists. Kept in CameraMotionHandler.
class CEH_CameraMotion : public CEventHandler {
 public:
  CEH_CameraMotion(int motion, float x, float y, float z);
  // Switches the camera character back to its first motion set.
  ~CEH_CameraMotion() override;
  DWORD Handler() override;
};
