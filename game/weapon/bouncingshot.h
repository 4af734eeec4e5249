// CWH_BoundingObj (WEAPON_KIND_BOUNDING_OBJ): the bouncing shot. Projectiles fly
// straight and bounce off scenery (the velocity mirrored on the surface),
// with a hit effect and sound at every contact. One ends on a character
// (damaging an enemy where this machine decides the game), after more than
// the maximum bounces, or when its life runs out. The projectiles live in
// a fixed array of slots, each with its own model group taken at load.
#pragma once
#include "game/weapon/aimedshot.h"

struct OBJECT_PACKAGE;
struct POINT_DUMMY;
class CObjectList;

class CWH_BoundingObj : public CAimedShotHandler {
 public:
  enum { SLOT_FREE = 0, SLOT_FLYING = 1, SLOT_FADING = 3 };
  struct SLOT {
    int state;
    DWORD fireTick;
    _AABB_BSP* lastBounce;
    __3DCOORD position;
    __3DCOORD velocity;
    int bounces;
    unsigned long groupCount;
    OBJECT_PACKAGE* group;
    DWORD lastFlightSound;
  };

  explicit CWH_BoundingObj(_WEAPON* weapon);
  // Gives the slots' groups back and frees slots and pools (the base frees the crosshairs).
  ~CWH_BoundingObj() override;

  using CWeaponHandler::Initialize;
  // Reads the block; 0 (the weapon fails) for a missing part or muzzle, or
  // numbers that give no slots or too many.
  int Initialize(void* data) override;
  // A projectile in the first free slot. When every
  // slot is in use the shot is dropped (no projectile, flash or heat) and
  // the result is 0; 0 also without a target.
  int FireAt(const __3DCOORD* target) override;
  int Update() override;

  int SlotCount() const { return m_nSlots; }
  SLOT& Slot(int i) { return m_pSlots[i]; }

  DWORD m_dwFlightSoundLength = 0;
  int m_nLife = 0;
  int m_nMaxBounces = 0;
  float m_fSpeed = 0;
  int m_nDamage = 0;
  int m_nSlots = 0;
  SLOT* m_pSlots = nullptr;
  OBJECT_PACKAGE* m_pPart = nullptr;
  POINT_DUMMY* m_pMuzzle = nullptr;
  CObjectList* m_pFlashPool = nullptr;
  CObjectList* m_pHitPool = nullptr;
  CObjectList* m_pProjectilePool = nullptr;

 private:
  void Fly(SLOT& s);
};
