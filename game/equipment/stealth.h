// STEALTH (id 55): fades the robot nearly out of sight for a while, with a
// flicker, then fades it back. While it works option flag 55 is set, which
// the TELEPORT item and the HUD radar read.
#pragma once
#include "game/equipment/opteffect.h"
#include "game/equipment/optuse.h"

class COPT_Stealth : public COPT_Effect {
 public:
  // States: 2 idle, 0 fading out, 3 stealthed, 1 fading back.
  enum { FADING_OUT = 0, FADING_BACK = 1, IDLE = 2, STEALTHED = 3 };

  explicit COPT_Stealth(_WEAPON* weapon);
  ~COPT_Stealth() override;

  DWORD Handler() override { return 0; }
  DWORD InputHandler() override { return static_cast<DWORD>(OptionUseWhileHeld(this)); }
  int Fire(...) override;
  int IsReady(int, ...) override;
  int QueryFire(int, ...) override { return IsReady(0); }
  int Update() override;
  int Reset() override;
  // Capacity, duration, recovery, fade length (frames), the three target
  // colour channels, pole model, sounds start, end and loop.
  int LoadParam(COPT_ParamList* params, unsigned long side) override;
  int GetMaxCount() override { return m_Stock.capacity; }
  int AddCount(int n) override;

  int State() const { return m_nState; }
  // The alpha the last fading step gave the owner's materials.
  float LastAlpha() const { return m_fLastAlpha; }
  const COPT_Stock& Stock() const { return m_Stock; }

  // The flicker of every STEALTH item: its alpha and step.
  static float s_fFlickerAlpha;
  static float s_fFlickerStep;

 protected:
  bool EffectRunning() const override;
  void StopEffect() override;

 private:
  void EndStealth();
  void SetAlpha(float alpha);
  bool OwnerIsControlled() const;

  COPT_Stock m_Stock;
  int m_nDuration = 1, m_nRecovery = 0;
  float m_fFadeLength = 1;
  float m_Target[3] = {1, 1, 1};
  float m_Base[3] = {1, 1, 1};
  int m_nSoundStart = 0, m_nSoundEnd = 0, m_nSoundLoop = 0;
  int m_nState = IDLE;
  DWORD m_dwStateTime = 0;
  int m_nStep = 0;
  float m_fLastAlpha = 1.0f;
  DWORD m_dwLoopStamp = 0;
};
