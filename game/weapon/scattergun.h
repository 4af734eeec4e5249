// CWH_ShotObject (WEAPON_KIND_SHOT_OBJECT): the scatter gun. Each shot sends a spread
// of pooled pellet models from one muzzle (or from two mirrored muzzles on
// two parts); a pellet flies straight with a random deviation and stops at
// the first surface, or, with the proximity switch on, when a character
// comes near its next position, which it then pushes back.
#pragma once
#include "Engine/container/list.h"
#include "Engine/container/queue.h"
#include "Engine/collision/collision.h"
#include "game/weapon/aimedshot.h"

struct OBJECT_PACKAGE;
struct POINT_DUMMY;
class CObjectList;

class CWH_ShotObject : public CAimedShotHandler {
 public:
  enum { PELLET_FLYING = 0, PELLET_FINISHED = 2 };
  struct PELLET {
    int visible;
    int state;
    _AABB_BSP* hitLeaf;
    __3DCOORD position;
    __3DCOORD velocity;
    unsigned long groupCount;
    OBJECT_PACKAGE* group;
    DWORD fireTick;
    DWORD spare;
  };

  explicit CWH_ShotObject(_WEAPON* weapon);
  // Gives every group back and frees records, ring and pools (the base frees the crosshairs).
  ~CWH_ShotObject() override;

  using CWeaponHandler::Initialize;
  // Reads the block; 0 (the weapon fails) for a missing first part or
  // muzzle, or numbers that give no pellet pool or one too large.
  int Initialize(void* data) override;
  // One spread of pellets; 0 without a target.
  int FireAt(const __3DCOORD* target) override;
  // Flies, tests, draws and finishes the pellets; 1.
  int Update() override;

  int PelletsInFlight() const { return m_InFlight.GetCount(); }
  CList<PELLET*>& InFlight() { return m_InFlight; }
  int FreeRecords() const { return m_pRing ? m_pRing->GetCount() : 0; }

  DWORD m_dwSecondSoundLength = 0;
  int m_nLife = 0;
  float m_fSpeed = 0;
  float m_fHoleSize = 0;
  int m_nDecalAnimation = 0;
  int m_nTwo = 2;
  int m_nReserved = 0;
  int m_nDamage = 10;
  int m_nPellets = 0;
  float m_fSpread = 0;
  int m_nSpare = 0;
  float m_fProximity[3] = {};
  int m_bProximity = 0;
  CObjectList* m_pPelletPool = nullptr;
  CQueue<PELLET*>* m_pRing = nullptr;
  CList<PELLET*> m_InFlight;
  POINT_DUMMY* m_pMuzzle[2] = {};
  CObjectList* m_pFlashPool = nullptr;
  OBJECT_PACKAGE* m_pPart[2] = {};
  CObjectList* m_pHitPool = nullptr;
  _AABB_COLLISION m_Collisions[100] = {};

 private:
  void FireFrom(int side, const __3DCOORD& target);
  void Fly(PELLET* p);
  void Hit(PELLET* p, _AABB_BSP* leaf, float t);
  PELLET* m_pRecords = nullptr;
  int m_nRecords = 0;
};
