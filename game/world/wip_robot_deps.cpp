// Minimal versions of the effect scripts, the crosshair and the start-point
// table: the scripts run for their frames and draw nothing, the crosshair
// hits nothing, and there are no start points until a ground is loaded.
#include "game/world/wip_robot_deps.h"

#define WIP_WEAK __attribute__((weak))

CES_Effect::CES_Effect(CObjectList*, __3DCOORD*, DWORD frames) : m_dwFrames(frames) {}
DWORD CES_Effect::Handler() {
  if (IsFinished() || m_dwFrames == 0) return 0;
  --m_dwFrames;
  return 1;
}

CES_ChrDestroyed::CES_ChrDestroyed(CHARACTER*) {}
DWORD CES_ChrDestroyed::Handler() { return IsFinished() ? 0 : 1; }

CES_FreeCamera::CES_FreeCamera() = default;
DWORD CES_FreeCamera::Handler() { return IsFinished() ? 0 : 1; }

CES_FollowCamera::CES_FollowCamera(CHARACTER* character) : m_pCharacter(character) {}
DWORD CES_FollowCamera::Handler() { return IsFinished() ? 0 : 1; }

CEH_ParticleTail::CEH_ParticleTail(int, float, int, int, float, int frames, CPathHandler* path, int ownsPath)
    : m_nFrames(frames), m_pPath(path), m_bOwnsPath(ownsPath) {}
CEH_ParticleTail::~CEH_ParticleTail() {
  if (m_bOwnsPath) delete m_pPath;
}
DWORD CEH_ParticleTail::Handler() {
  if (IsFinished() || m_nFrames <= 0) return 0;
  --m_nFrames;
  return 1;
}

CEH_CameraMotion::CEH_CameraMotion(int, float, float, float) {}
DWORD CEH_CameraMotion::Handler() { return IsFinished() ? 0 : 1; }

WIP_WEAK CObjectList* pLandShockList = nullptr;
WIP_WEAK CObjectList* pRespawnEffectList = nullptr;

WIP_WEAK int DestroyEventScript(CList<CEventHandler*>* list, CEventHandler* handler) {
  if (!list || !handler) return 0;
  int index = list->Find(handler);
  if (index < 0) return 0;
  list->RemoveNode(list->GetAt(index));
  delete handler;
  return 1;
}
