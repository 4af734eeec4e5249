// BOOSTER (id 59): doubles the robot's motion rate for a while, with a
// flame at the pole's "boostereffect" point.
#pragma once
#include <memory>

#include "game/equipment/opteffect.h"
#include "game/equipment/optuse.h"

class CObjectList;

class COPT_Booster : public COPT_Effect {
 public:
  // States: 0 idle, 1 start, 3 boosting, 2 stop.
  enum { IDLE = 0, START = 1, STOP = 2, BOOSTING = 3 };

  explicit COPT_Booster(_WEAPON* weapon);
  ~COPT_Booster() override;

  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return static_cast<DWORD>(OptionUseWhileHeld(this)); }
  int Fire(...) override;
  int IsReady(int, ...) override;
  int QueryFire(int, ...) override;
  int Update() override;
  int Reset() override;
  // Capacity, duration and recovery (ms), pole model, effect model, sounds
  // start, loop and end.
  int LoadParam(COPT_ParamList* params, unsigned long side) override;
  int GetMaxCount() override { return m_Stock.capacity; }
  int AddCount(int n) override;

  int State() const { return m_nState; }
  const COPT_Stock& Stock() const { return m_Stock; }
  OBJECT_PACKAGE* EffectPackage() const { return m_pEffect; }

  // The loop sound's time stamp, shared by every BOOSTER item.
  static DWORD s_dwLoopStamp;

 protected:
  bool EffectRunning() const override;
  void StopEffect() override;

 private:
  void PlaceEffect();
  void ReturnEffect();
  void PublishMotionRate();

  COPT_Stock m_Stock;
  int m_nDuration = 0, m_nRecovery = 0;
  int m_nSoundStart = 0, m_nSoundLoop = 0, m_nSoundEnd = 0;
  int m_nState = IDLE;
  DWORD m_dwStart = 0;
  unsigned long m_dwMultiplier = 0;
  bool m_bMultiplier = false;
  std::unique_ptr<CObjectList> m_pPool;
  OBJECT_PACKAGE* m_pEffect = nullptr;
  unsigned long m_dwEffectCount = 0;
};
