// E.M.P. (id 56): an aimed pulse that flies until it hits something, then
// for a while switches off the special equipment of every character near
// the burst (option flag 56 = the disable time).
#pragma once
#include "Engine/anim2d/anim2d.h"
#include "game/equipment/opteffect.h"
#include "game/equipment/optuse.h"

class CCrosshairs;
class CObjectList;
struct _AABB_BSP;

class COPT_EMP : public COPT_Effect {
 public:
  // Pulse states.
  enum { LAUNCH = 0, FLYING = 1, BURST = 2, FIELD = 3, IDLE_CLIENT = 5, IDLE = 6 };

  explicit COPT_EMP(_WEAPON* weapon);
  ~COPT_EMP() override;

  DWORD Handler() override { return 1; }
  // Aims with the crosshair and fires while the key is held.
  DWORD InputHandler() override;
  // Fire (const __3DCOORD* direction): launches the pulse from the next
  // muzzle.
  int Fire(...) override;
  int IsReady(int, ...) override;
  int QueryFire(int, ...) override;
  int Update() override;
  int Reset() override;
  // Capacity, pulse speed, effect radius and half-height, effect duration,
  // disable time, pulse lifetime, fire interval (frames), pulse animation,
  // pole model, sounds launch, loop and burst. 0 without the pole or one of
  // its three muzzles.
  int LoadParam(COPT_ParamList* params, unsigned long side) override;
  int GetMaxCount() override { return m_Stock.capacity; }
  int AddCount(int n) override;

  int PulseState() const { return m_nPulse; }
  const __3DCOORD& PulsePosition() const { return m_Pos; }
  const COPT_Stock& Stock() const { return m_Stock; }
  // The shared burst pool and how many items use it.
  static CObjectList* s_pBoomList;
  static int s_nInstances;

 protected:
  bool EffectRunning() const override;
  void StopEffect() override;

 private:
  bool Muzzle(__3DCOORD* out) const;
  void PulseStep();
  void DisableAround();

  COPT_Stock m_Stock;
  float m_fSpeed = 0, m_fRadius = 0, m_fHalfHeight = 0;
  int m_nEffectDuration = 0, m_nDisableTime = 0, m_nLifetime = 0, m_nInterval = 0, m_nAnim = 0;
  int m_nSoundLaunch = 0, m_nSoundLoop = 0, m_nSoundBurst = 0;
  CCrosshairs* m_pCrosshairs = nullptr;
  int m_nMuzzle = 0;
  int m_nPulse = IDLE;
  __3DCOORD m_Pos = {0, 0, 0}, m_Dir = {0, 0, 1}, m_Aim = {0, 0, 0};
  DWORD m_dwLaunch = 0, m_dwLastFire = 0, m_dwLoopStamp = 0;
  _AABB_BSP* m_pHitLeaf = nullptr;
  _ANIMATEEX m_Anim = {};
};
