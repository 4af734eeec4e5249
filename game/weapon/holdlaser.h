// CWH_HoldLaser (WEAPON_KIND_HOLD_LASER): a continuous beam. Every frame the fire key
// is held and the gauge allows, a 300-unit line test from the muzzle hits
// what it touches (enemies take damage each frame, ground faces take small
// scorch marks) and one stretched beam object is drawn from the muzzle to
// the hit, or 500 units into empty space. A glow shows at the muzzle while
// it fires; starting to fire needs more gauge room than keeping it up.
#pragma once
#include "Engine/math/vector.h"
#include "game/weapon/aimedshot.h"

struct OBJECT_PACKAGE;
struct POINT_DUMMY;
class CObjectList;
class COH_Glow;

class CWH_HoldLaser : public CAimedShotHandler {
 public:
  // Reach of the hit test, and the length drawn when it hits nothing.
  static constexpr float kReach = 300.0f;
  static constexpr float kOpenLength = 500.0f;

  explicit CWH_HoldLaser(_WEAPON* weapon);
  ~CWH_HoldLaser() override;

  using CWeaponHandler::Initialize;
  // Block: part, damage per frame, reserved, heat per frame, start heat,
  // four hit sounds, beam sound, second sound; lines: name, beam package,
  // hit-effect package. 0 without the part, its "muzzle" dummy or a beam.
  int Initialize(void* data) override;
  // Notes that input was seen this frame, then aims and fires.
  DWORD InputHandler() override;
  // One frame of the beam at the target point. 1; 0 for a missing or
  // broken target.
  int FireAt(const __3DCOORD* target) override;
  // The controller can act and the gauge has room for start heat (1.0 while
  // the beam already runs).
  int IsReady(int, ...) override;
  // Places and draws the beam; hides it and the glow once firing stops. 1.
  int Update() override;
  int Select() override;
  int Deselect() override;
  int Reset() override;

  OBJECT_PACKAGE* m_pBeam = nullptr;
  int m_bShown = 0;
  float m_fBeamLength = 0;
  int m_nDamage = 0;
  float m_fUnused = 20.0f;
  int m_nReserved = 0;
  float m_fStartHeat = 0;
  int m_nUnused = 5;
  POINT_DUMMY* m_pMuzzle = nullptr;
  OBJECT_PACKAGE* m_pPart = nullptr;
  int m_bFiredThisFrame = 0;
  int m_bFiredLastFrame = 0;
  CObjectList* m_pBeamPool = nullptr;
  CObjectList* m_pHitPool = nullptr;
  COH_Glow* m_pGlow = nullptr;
  int m_bInputSeen = 0;
  __3DCOORD m_Direction = {0, 0, -1};
  __3DCOORD m_Muzzle = {0, 0, 0};

  // Shared by every hold laser of the program (milliseconds of frame time).
  static DWORD s_dwLastHitSound;
  static DWORD s_dwLastBeamSound;
  static DWORD s_dwBeamSoundLength;
  static bool s_bBeamSoundMeasured;

 private:
  void HideGlow();
  unsigned long m_dwBeamCount = 0;
};
