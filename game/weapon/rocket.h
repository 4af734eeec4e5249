// CWH_Rocket (WEAPON_KIND_ROCKET): unguided rockets. A pooled model flies
// straight at a fixed speed and explodes on the first surface, when a
// character comes within 3 units of its next position, or when its life
// runs out; the blast leaves a scorch mark and an effect, and damages,
// heats and pushes every character in its radius with a fall-off.
#pragma once
#include "Engine/container/list.h"
#include "Engine/math/vector.h"
#include "game/weapon/aimedshot.h"

struct OBJECT_PACKAGE;
struct POINT_DUMMY;
class CObjectList;

class CWH_Rocket : public CAimedShotHandler {
 public:
  // One rocket; the network library reads these fields in this order.
  struct ROCKET {
    int visible;
    int state;  // 0 flying, 2 impact, 3 fading
    DWORD fireTick;
    _AABB_BSP* hitLeafCopy;
    __3DCOORD position;
    __3DCOORD velocity;
    unsigned long groupCount;
    OBJECT_PACKAGE* group;
    int age;
    _AABB_BSP* hitLeaf;
    DWORD lastFlightSound;
  };

  explicit CWH_Rocket(_WEAPON* weapon);
  ~CWH_Rocket() override;

  using CWeaponHandler::Initialize;
  // Block: maximum damage, radius, victim heat factor, decal animation,
  // heat, life, interval, speed, part, explosion frames, four hit sounds,
  // fire sound, flight sound; lines: name, muzzle dummy, rocket model
  // package, explosion package. 0 without the part or the muzzle.
  int Initialize(void* data) override;
  // One rocket along the unit direction. 0 (no record, no heat, no
  // motion) when no model group is free.
  int FireAt(const __3DCOORD* direction) override;
  // Flies, explodes and retires the rockets. 1.
  int Update() override;
  // The projectiles the network follows (see CWeaponHandler).
  void* GetShot(int back) override;
  bool GetShotState(void* shot, SShotState* out) override;
  void EndShot(void* shot, CHARACTER* victim) override;
  void PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) override;

  CList<ROCKET*>& Rockets() { return m_Rockets; }

  DWORD m_dwFlightSoundLength = 0;
  int m_nLife = 0;
  float m_fSpeed = 0;
  int m_nUnused = 2;
  int m_nMaxDamage = 10;
  float m_fRadius = 0;
  float m_fVictimHeat = 0;
  int m_nDecalAnimation = 0;
  int m_nExplosionFrames = 0;
  CObjectList* m_pExplosionPool = nullptr;
  CObjectList* m_pRocketPool = nullptr;
  POINT_DUMMY* m_pMuzzle = nullptr;
  OBJECT_PACKAGE* m_pPart = nullptr;

 protected:
  // The unit direction from the muzzle to the aimed point (left as it is
  // when it has no length).
  __3DCOORD ShotTarget(const __3DCOORD& point, const __3DCOORD& direction) override;

 private:
  void Impact(ROCKET* r);
  void Queue(ROCKET* r);
  CList<ROCKET*> m_Rockets;
};
