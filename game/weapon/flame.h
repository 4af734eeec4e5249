// CWH_Flame (WEAPON_KIND_FLAME): a flamethrower. While the fire key is held and
// the heat gauge allows, two flame particles a frame leave the nozzle along
// the robot's aim; a particle that touches an enemy burns it once (damage,
// a red glow, heat on the enemy's own gauge) and is gone.
#pragma once
#include "Engine/anim2d/anim2d.h"
#include "game/weapon/weaponhandler.h"

struct OBJECT_PACKAGE;
struct POINT_DUMMY;
struct _PARTICLE;
class CCrosshairs;

class CWH_Flame : public CWeaponHandler {
 public:
  explicit CWH_Flame(_WEAPON* weapon);
  ~CWH_Flame() override;

  // Burning: every particle at an even position of the list that touches an
  // enemy's leaf burns it and is freed. Damage only where this machine
  // decides the game. Always 1.
  DWORD Handler() override;
  using CWeaponHandler::Initialize;
  // Block: flame animation, part, speed, spread, damage, heat, victim heat,
  // four hit sounds, flame sound, second sound; lines: name, nozzle dummy.
  // 0 without the part or the nozzle (or for a short block).
  int Initialize(void* data) override;
  // Pitches the robot's aim with the camera and fires while the key is held.
  DWORD InputHandler() override;
  // Two particles from the nozzle; the flame sound at most every 3 frames;
  // commits the heat. 1.
  int Fire(...) override;
  // The controller can act and the gauge allows the heat.
  int IsReady(int, ...) override;
  // Burning on machines that do not decide, then ages, moves and draws the
  // particles. 1.
  int Update() override;
  int Select() override;

  int m_nDamage = 0;
  float m_fSpeed = 0;
  float m_fSpread = 0;
  float m_fHeat = 0;
  float m_fVictimHeat = 0;
  CHARACTER* m_pOwner;
  _ANIMATEEX m_FlameAnimation = {};
  _PARTICLE* m_pParticles = nullptr;
  OBJECT_PACKAGE* m_pPart = nullptr;
  POINT_DUMMY* m_pNozzle = nullptr;
  CCrosshairs* m_pCrosshairs = nullptr;
  DWORD m_dwLastSound = 0;
};
