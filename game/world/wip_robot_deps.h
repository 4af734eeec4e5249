// Declarations of the effect scripts, the crosshair and the ground's start
// points that the controller, the camera and the world queries use, with
// minimal versions in wip_robot_deps.cpp until their own units join the
// program.
#pragma once
#include "Engine/handler/eventhandler.h"
#include "Engine/math/vector.h"
#include "platform/system/types.h"

struct CHARACTER;
class CObjectList;

// ---- Effect scripts and handlers ----
class CES_Effect : public CEventHandler {
 public:
  CES_Effect(CObjectList* pool, __3DCOORD* pos, DWORD frames);
  DWORD Handler() override;

 private:
  DWORD m_dwFrames;
};

class CES_ChrDestroyed : public CEventHandler {
 public:
  explicit CES_ChrDestroyed(CHARACTER* character);
  DWORD Handler() override;
};

class CES_FreeCamera : public CEventHandler {
 public:
  CES_FreeCamera();
  DWORD Handler() override;
};

class CES_FollowCamera : public CEventHandler {
 public:
  explicit CES_FollowCamera(CHARACTER* character);
  DWORD Handler() override;
  CHARACTER* m_pCharacter;
};

class CEH_ParticleTail : public CEventHandler {
 public:
  CEH_ParticleTail(int anim, float spread, int life, int count, float speed, int frames, CPathHandler* path,
                   int ownsPath);
  ~CEH_ParticleTail() override;
  DWORD Handler() override;

 private:
  int m_nFrames;
  CPathHandler* m_pPath;
  int m_bOwnsPath;
};

class CEH_CameraMotion : public CEventHandler {
 public:
  CEH_CameraMotion(int motion, float x, float y, float z);
  DWORD Handler() override;
};

extern CObjectList* pLandShockList;
extern CObjectList* pRespawnEffectList;
// Removes the handler from the list and deletes it: 1, or 0 when it is not
// in the list.
int DestroyEventScript(CList<CEventHandler*>* list, CEventHandler* handler);
