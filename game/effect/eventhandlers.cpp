/*
 * Plays short effects one frame per Handler() call and answers 0 when there is nothing left to do.
 * The trail and the timer count down in their own members, the 2D animation ends when
 * Process2DAnimate() says so, and the camera motion ends when pControlCharacter is set. That last
 * one keeps no state of its own: constructor, Handler() and destructor all work on the shared
 * CameraCharacter.
 */
#include "game/effect/eventhandlers.h"

#include "Engine/camera/camera.h"
#include "Engine/motion/motion.h"
#include "Engine/object/object.h"
#include "Engine/particle/particle.h"
#include "net/game/netquarn.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/worldglobals.h"

namespace {

// The path handlers of the world ignore the value; the trail passes this one.
constexpr unsigned long kTrailPathValue = 17;

}  // namespace

CEH_ParticleTail::CEH_ParticleTail(int anim, float spread, int life, int count, float speed, int frames,
                                   CPathHandler* path, int ownsPath)
    : m_bOwnsPath(ownsPath),
      m_Animate{},
      m_pPath(path),
      m_fSpread(spread),
      m_fSpeed(speed),
      m_nFrames(frames),
      m_nLife(life),
      m_nCount(count) {
  if (pAnimate && anim >= 0 && anim < wAnimateCount) m_Animate = pAnimate[anim];
}

CEH_ParticleTail::~CEH_ParticleTail() {
  // The particles of the last frames outlive the final call.
  DeleteParticleTail(&m_pParticles);
  // A borrowed path must outlive every Handler() call of the trail.
  if (m_bOwnsPath && m_pPath) delete m_pPath;
}

DWORD CEH_ParticleTail::Handler() {
  // The count runs on below zero so the last particles can age out: with 6 frames and life 9,
  // calls 1 to 6 emit, calls 7 to 15 only age, and the 16th answers 0.
  if (m_nFrames <= -m_nLife || !m_pPath) return 0;
  m_pPath->Handler(kTrailPathValue);
  // Only a point path has a point and a direction; any other emits from the
  // origin with no direction.
  __3DCOORD at = {0, 0, 0}, direction = {0, 0, 0};
  if (auto* point = dynamic_cast<CPH_Point*>(m_pPath)) at = point->m_Point, direction = point->m_Vector;
  const DWORD count = m_nFrames > 0 && m_nCount > 0 ? DWORD(m_nCount) : 0;
  ShowParticleTail(&m_pParticles, &at, &direction, m_fSpread, m_fSpeed,
                   m_nLife > 0 ? DWORD(m_nLife) : 0, count, &m_Animate);
  --m_nFrames;
  return 1;
}

CEH_Animate2D::CEH_Animate2D(unsigned short anim, float x, float y, float z) : m_fX(x), m_fY(y), m_fZ(z) {
  Init2DAnimate(anim, &m_Instance, x, y, z);
}

DWORD CEH_Animate2D::Handler() {
  if (!Process2DAnimate(&m_Instance, 0)) return 0;
  if (m_Instance.show) m_Instance.show(&m_Instance.current, m_fX, m_fY, m_fZ);
  return 1;
}

DWORD CEH_Timer::Handler() {
  if (m_nFrames <= 0) return 0;
  --m_nFrames;
  return 1;
}

CEH_CameraMotion::CEH_CameraMotion(int motion, float x, float y, float z) {
  // The base changes only when NET_bInitialized is set; the destructor puts it back to 0 in either
  // case.
  if (NET_bInitialized) SetMotionBase(&CameraCharacter, 1);
  SetCharacterMotion(&CameraCharacter, static_cast<unsigned short>(motion), 1, nullptr, 1);
  CameraCharacter.world._41 = x;
  CameraCharacter.world._42 = y;
  CameraCharacter.world._43 = z;
}

CEH_CameraMotion::~CEH_CameraMotion() { SetMotionBase(&CameraCharacter, 0); }

DWORD CEH_CameraMotion::Handler() {
  if (pControlCharacter) {
    // Cleared before the 0, since the holder then deletes this handler and the global would point
    // at freed memory.
    CameraMotionHandler = nullptr;
    return 0;
  }
  CharacterMotion(&CameraCharacter, CameraCharacter.motionMode);
  if (CameraCharacter.model && CameraCharacter.motionBuffer) {
    SetMotionMatrix(&CameraCharacter.world, CameraCharacter.model, CameraCharacter.motionBuffer);
    SetCameraFromMatrix(&CameraCharacter.model->world);
  }
  return 1;
}
