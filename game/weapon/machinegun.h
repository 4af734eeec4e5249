// CWH_MachineGun (WEAPON_KIND_MACHINE_GUN): bullets from up to eight barrel groups,
// each a character part with up to eight muzzles ("muzzle1" to "muzzle8").
// A shot fires one bullet from every muzzle, or in alternate mode one per
// group from the next muzzle in turn. Only a share of the bullets are
// visible tracers; each bullet adds its own heat.
#pragma once
#include "Engine/container/list.h"
#include "Engine/container/queue.h"
#include "game/weapon/aimedshot.h"

struct OBJECT_PACKAGE;
struct POINT_DUMMY;
class CObjectList;

class CWH_MachineGun : public CAimedShotHandler {
 public:
  static constexpr int kMaxGroups = 8;
  static constexpr int kMaxMuzzles = 8;
  enum { BULLET_FLYING = 0, BULLET_FINISHED = 2 };
  struct BULLET {
    int visible;
    int state;
    _AABB_BSP* hitLeaf;
    __3DCOORD position;
    __3DCOORD velocity;
    unsigned long groupCount;
    OBJECT_PACKAGE* group;
    DWORD fireTick;
  };
  struct BARREL_GROUP {
    OBJECT_PACKAGE* part;
    int muzzleCount;
    POINT_DUMMY* muzzles[kMaxMuzzles];
    int nextMuzzle;
  };

  explicit CWH_MachineGun(_WEAPON* weapon);
  // Gives every group back and frees records, ring and pools (the base frees the crosshairs).
  ~CWH_MachineGun() override;

  using CWeaponHandler::Initialize;
  // Reads the block; 0 (the weapon fails) for a missing part, a group count
  // outside 0 .. 8, or numbers that give no bullet pool or one too large.
  int Initialize(void* data) override;
  // A bullet from every muzzle (or the next one of each group); 0 without
  // a target.
  int FireAt(const __3DCOORD* target) override;
  int Update() override;

  int BulletsInFlight() const { return m_InFlight.GetCount(); }
  CList<BULLET*>& InFlight() { return m_InFlight; }

  int m_nLife = 0;
  float m_fSpeed = 0;
  float m_fHoleSize = 0;
  int m_nTwo = 2;
  int m_nReserved = 0;
  int m_nDamage = 10;
  float m_fSpread = 0;
  int m_nTracerPercent = 0;
  bool m_bAlternate = false;
  int m_nGroupCount = 0;
  BARREL_GROUP m_Groups[kMaxGroups] = {};
  CObjectList* m_pBulletPool = nullptr;
  CQueue<BULLET*>* m_pRing = nullptr;
  CList<BULLET*> m_InFlight;
  CObjectList* m_pFlashPool = nullptr;
  CObjectList* m_pHitPool = nullptr;

 private:
  // One bullet from the muzzle; false when no record or group was free.
  bool FireBullet(const BARREL_GROUP& g, int muzzle, const __3DCOORD& target, __3DCOORD* muzzlePoint);
  void Fly(BULLET* b);
  BULLET* m_pRecords = nullptr;
};
