// LIGHTNING (id 63): a bolt from the pole that jumps from enemy to enemy,
// damaging each.
#pragma once
#include <memory>
#include <vector>

#include "game/equipment/opteffect.h"
#include "game/equipment/optuse.h"

class CObjectList;

class COPT_Lightning : public COPT_Effect {
 public:
  // Chain states.
  enum { IDLE = 0, BOLT = 1, CHOOSE = 2, WAIT = 3, START = 4, END = 5 };
  static constexpr int kBoltPools = 6;

  explicit COPT_Lightning(_WEAPON* weapon);
  ~COPT_Lightning() override;

  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return static_cast<DWORD>(OptionUseWhileHeld(this)); }
  // Fire (0): starts a chain.
  int Fire(...) override;
  int IsReady(int, ...) override;
  int QueryFire(int, ...) override;
  int Update() override;
  int Reset() override;
  // Capacity, recovery (ms), damage minimum and maximum, jump count, jump
  // delay (ms), jump radius, pole model, the number of bolt models and
  // their names, hit-effect model, sounds bolt and hit. 0 without the pole
  // or its "muzzle" point.
  int LoadParam(COPT_ParamList* params, unsigned long side) override;
  int GetMaxCount() override { return m_Stock.capacity; }
  int AddCount(int n) override;

  int ChainState() const { return m_nState; }
  // The slots hit by the current chain, in order.
  const std::vector<int>& HitList() const { return m_Hit; }
  const COPT_Stock& Stock() const { return m_Stock; }

  // The damage of one jump: minimum + a number from the generator seeded
  // with the frame clock, modulo the spread (maximum - minimum, truncated);
  // the minimum alone when the spread is not positive.
  static int JumpDamage(float minimum, float maximum, DWORD frameTick);

 protected:
  bool EffectRunning() const override;
  void StopEffect() override;

 private:
  void ChainStep();
  bool Choose();
  void Bolt();

  COPT_Stock m_Stock;
  int m_nRecovery = 0;
  float m_fMin = 0, m_fMax = 0;
  int m_nJumps = 0, m_nDelay = 0, m_nRadius = 0;
  int m_nSoundBolt = 0, m_nSoundHit = 0;
  std::unique_ptr<CObjectList> m_pBolt[kBoltPools];
  int m_nBoltPools = 0;
  std::unique_ptr<CObjectList> m_pHitList;
  int m_nState = IDLE;
  int m_nJumpCount = 0;
  int m_nCurrent = -1, m_nPrevious = -1;
  std::vector<int> m_Hit;
  __3DCOORD m_Start = {0, 0, 0}, m_End = {0, 0, 0};
  DWORD m_dwJumpTime = 0, m_dwLastFire = 0;
};
