// CWH_Grenade (WEAPON_KIND_GRENADE): a grenade launcher. Each press of the fire
// key throws one spinning grenade along a tossed path; it explodes on its
// first contact or when its fuse runs out, hurting every character in the
// blast radius (the thrower too) with a fall-off, pushing them away and
// leaving a scorch mark and a big explosion.
#pragma once
#include "Engine/container/list.h"
#include "game/weapon/weaponhandler.h"
#include "platform/graphics/d3dmatrix.h"

struct OBJECT_PACKAGE;
struct POINT_DUMMY;
class CObjectList;
class CToss;

class CWH_Grenade : public CWeaponHandler {
 public:
  // One grenade; the network library reads these fields in this order.
  struct GRENADE {
    int visible;
    int state;  // 0 flying, 1 exploding, 2 fading
    CToss* path;
    OBJECT_PACKAGE* model;  // from the pool; null when the pool was empty
    DWORD throwTick;
    D3DMATRIX orientation;
    DWORD lastFlightSound;
    // The leaf this grenade's own path last reported (for its hit sound).
    _AABB_BSP* leaf;
    unsigned long modelCount;
  };

  explicit CWH_Grenade(_WEAPON* weapon);
  ~CWH_Grenade() override;

  DWORD Handler() override { return 1; }
  using CWeaponHandler::Initialize;
  // Block: throw speed, interval, fuse, part, maximum damage, radius, heat,
  // four hit sounds, throw sound, flight sound; lines: name, grenade model
  // package. 0 without the part, its "muzzle" dummy or a model.
  int Initialize(void* data) override;
  // Turns the robot with the camera; throws on a new press of the fire key.
  DWORD InputHandler() override;
  // Throws one grenade (always appends exactly one record). 1.
  int Fire(...) override;
  int IsReady(int, ...) override;
  int QueryFire(int, ...) override;
  // Flies, explodes and retires the grenades. 1.
  int Update() override;
  int Select() override;
  // The projectiles the network follows (see CWeaponHandler).
  void* GetShot(int back) override;
  bool GetShotState(void* shot, SShotState* out) override;
  void EndShot(void* shot, CHARACTER* victim) override;
  void PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) override;

  CList<GRENADE*>& Grenades() { return m_Grenades; }
  float DamageSlope() const { return m_fSlope; }

  DWORD m_dwFlightSoundLength = 0;
  float m_fSpeed = 0;
  int m_nInterval = 0;
  int m_nFuse = 0;
  int m_nMaxDamage = 0;
  float m_fRadius = 0;
  float m_fSlope = 0;
  int m_nUnused = 85;
  int m_nDecalAnimation = 76;
  float m_fDecalSize = 20.0f;
  int m_nDecalHold = 100;
  int m_nDecalFade = 50;
  float m_fHeat = 0;
  DWORD m_dwLastThrow = 0;
  CObjectList* m_pPool = nullptr;
  OBJECT_PACKAGE* m_pPart = nullptr;
  POINT_DUMMY* m_pMuzzle = nullptr;

 private:
  void Explode(GRENADE* g);
  void Release(GRENADE* g);
  CList<GRENADE*> m_Grenades;
};
