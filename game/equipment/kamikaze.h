// KAMIKAZE (id 58): a countdown runs along the pole, then the robot blows
// itself up, damaging and throwing back everyone around it.
#pragma once
#include <memory>

#include "Engine/anim2d/anim2d.h"
#include "game/equipment/opteffect.h"
#include "game/equipment/optuse.h"

class CObjectList;
struct _PARTICLE;

class COPT_Kamikaze : public COPT_Effect {
 public:
  // States: 0 ready, 1 counting down, 2 explode, 3 dying.
  enum { READY = 0, COUNTING = 1, EXPLODE = 2, DYING = 3 };

  explicit COPT_Kamikaze(_WEAPON* weapon);
  ~COPT_Kamikaze() override;

  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return static_cast<DWORD>(OptionUseWhileHeld(this)); }
  // Fire (0): starts the countdown.
  int Fire(...) override;
  int IsReady(int, ...) override { return m_nState == READY && IsEnabled(); }
  int QueryFire(int, ...) override { return IsReady(0); }
  int Update() override;
  int Reset() override;
  // Damage, radius, damage repetitions, countdown (ms), decal animation,
  // fuse-spark animation, explosion model, pole model, sounds countdown
  // loop and explosion, one number not used. 0 without the pole.
  int LoadParam(COPT_ParamList* params, unsigned long side) override;

  int State() const { return m_nState; }
  int Remaining() const { return m_nRemaining; }
  // Where the fuse spark burns now (pole space turned into world space).
  const __3DCOORD& SparkPosition() const { return m_Spark; }

 protected:
  bool EffectRunning() const override;
  void StopEffect() override;

 private:
  void Explode();
  void PlaceSpark();

  float m_fDamage = 0, m_fRadius = 0;
  int m_nRepeat = 0, m_nCountdown = 1, m_nDecalAnim = 0, m_nSparkAnim = 0;
  int m_nSoundLoop = 0, m_nSoundBoom = 0;
  int m_nState = READY;
  DWORD m_dwStart = 0;
  int m_nRemaining = 0;
  unsigned long m_dwMultiplier = 0;
  bool m_bMultiplier = false;
  std::unique_ptr<CObjectList> m_pBoomList;
  __3DCOORD m_Spark = {0, 0, 0};
  _PARTICLE* m_pTail = nullptr;
  _ANIMATEEX m_SparkAnim = {};
  DWORD m_dwLoopStamp = 0;
};
