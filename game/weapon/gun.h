// WEAPON_KIND_GUN, the plain gun: each shot is one bullet, drawn as a 2D
// animation, flying straight at a fixed speed for a fixed number of frames.
// A bullet stops at the first surface: a hole decal on drawn ground, a hit
// effect and a hit sound; an enemy it hits is damaged where this machine
// decides the game. Every shot also shows the muzzle flash.
#pragma once
#include "Engine/anim2d/anim2d.h"
#include "Engine/container/list.h"
#include "game/weapon/aimedshot.h"

struct OBJECT_PACKAGE;
struct POINT_DUMMY;
class CObjectList;

class CWH_Gun : public CAimedShotHandler {
 public:
  // Size of the numbers at the head of the init block.
  static constexpr int kBlockHead = 56;
  enum BULLET_STATE { BULLET_FLYING = 0, BULLET_HIT = 1, BULLET_FINISHED = 2 };
  struct BULLET {
    int drawn;
    int state;
    _AABB_BSP* hitLeaf;
    __3DCOORD velocity;
    int steps;
    _ANIMATEEX animation;  // its position is the bullet's
  };

  explicit CWH_Gun(_WEAPON* weapon);
  ~CWH_Gun() override;

  // Damage dealt to the enemies that bullets hit since the last frame; 1.
  DWORD Handler() override;
  using CWeaponHandler::Initialize;
  // The block: damage, heat, life, interval, speed, hole size, bullet
  // animation, part number and sounds, then the display name, the muzzle
  // dummy, the flash and the hit-effect packages. 0 when the block is
  // short, or the part or the muzzle dummy is missing.
  int Initialize(void* data) override;
  // One bullet from the muzzle at the point.
  int FireAt(const __3DCOORD* target) override;
  // Flight, drawing and hit effects of every bullet; 1.
  int Update() override;

  const CList<BULLET*>& Bullets() const { return m_Bullets; }
  OBJECT_PACKAGE* Flash() const { return m_pFlash; }
  CObjectList* HitPool() const { return m_pHitPool; }

  DWORD m_dwSecondSoundLength = 0;
  int m_nBulletAnimation = 0;
  int m_nLife = 0;
  float m_fSpeed = 0;
  float m_fHoleSize = 0;
  int m_nMode = 0;
  int m_nDamage = 10;

 private:
  void FreeAll();
  void Hit(BULLET* b, _AABB_BSP* leaf, float t);

  CList<BULLET*> m_Bullets;
  POINT_DUMMY* m_pMuzzle = nullptr;
  [[maybe_unused]] int m_nSpare = 0;
  OBJECT_PACKAGE* m_pFlash = nullptr;
  OBJECT_PACKAGE* m_pPart = nullptr;
  CObjectList* m_pHitPool = nullptr;
};
