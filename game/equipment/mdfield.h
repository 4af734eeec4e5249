// M.D.FIELD (id 48): a field around the robot that multiplies its defence
// for a while.
#pragma once
#include <memory>

#include "game/equipment/opteffect.h"
#include "game/equipment/optuse.h"

class CObjectList;

class COPT_MDField : public COPT_Effect {
 public:
  // States: 0 idle, 1 start, 3 running, 2 stop.
  enum { IDLE = 0, START = 1, STOP = 2, RUNNING = 3 };

  explicit COPT_MDField(_WEAPON* weapon);
  ~COPT_MDField() override;

  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return static_cast<DWORD>(OptionUseWhileHeld(this)); }
  int Fire(...) override;
  int IsReady(int, ...) override;
  int QueryFire(int, ...) override;
  int Update() override;
  // Puts the defence back when the field is up; keeps the base's count.
  int Reset() override;
  // Capacity, recovery and duration (ms, both counted from the start),
  // defence factor, pole model, field model, sounds start and end, one
  // number not used.
  int LoadParam(COPT_ParamList* params, unsigned long side) override;
  int GetMaxCount() override { return m_Stock.capacity; }
  int AddCount(int n) override;

  int State() const { return m_nState; }
  bool IsActive() const { return m_bActive; }
  const COPT_Stock& Stock() const { return m_Stock; }

 protected:
  bool EffectRunning() const override;
  void StopEffect() override;

 private:
  void RestoreDefence();

  COPT_Stock m_Stock;
  int m_nRecovery = 0, m_nDuration = 0;
  float m_fFactor = 1.0f;
  int m_nSoundStart = 0, m_nSoundEnd = 0;
  int m_nState = IDLE;
  bool m_bActive = false;
  DWORD m_dwStart = 0;
  float m_fSavedDefence = 1.0f;
  std::unique_ptr<CObjectList> m_pPool;
  OBJECT_PACKAGE* m_pField = nullptr;
  unsigned long m_dwFieldCount = 0;
};
