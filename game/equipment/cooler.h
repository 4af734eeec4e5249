// EX.COOLING (id 53): for a while lowers the heat that firing adds to the
// robot's overheat gauge, then recharges before it can be used again.
#pragma once
#include <memory>

#include "game/equipment/opteffect.h"
#include "game/equipment/optuse.h"

class CGauge;

class COPT_Cooler : public COPT_Effect {
 public:
  explicit COPT_Cooler(_WEAPON* weapon);
  ~COPT_Cooler() override;

  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return static_cast<DWORD>(OptionUseWhileHeld(this)); }
  int Fire(...) override;
  int IsReady(int, ...) override;
  int QueryFire(int, ...) override;
  int Update() override;
  int Select() override { return 1; }
  int Reset() override;
  // Capacity, heat scale, duration and recovery (frames), pole model, sounds
  // start, loop and end. 0 when the pole model does not load.
  int LoadParam(COPT_ParamList* params, unsigned long side) override;
  int GetMaxCount() override { return m_Stock.capacity; }
  int AddCount(int n) override;

  bool IsActive() const { return m_bActive; }
  const COPT_Stock& Stock() const { return m_Stock; }

 protected:
  bool EffectRunning() const override;
  void StopEffect() override;

 private:
  void Stop();
  void Finish();
  void ShowCount();

  COPT_Stock m_Stock;
  float m_fHeatScale = 1.0f;
  int m_nDuration = 1, m_nRecovery = 1;
  int m_nSoundStart = 0, m_nSoundLoop = 0, m_nSoundEnd = 0;
  bool m_bActive = false;
  DWORD m_dwStart = 0;
  std::unique_ptr<CGauge> m_pDrain, m_pRecharge;
  DWORD m_dwLoopStamp = 0;
};
