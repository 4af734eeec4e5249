// EXTENSION (id 61): adds charges to the item on the robot's other side:
// its capacity is that item's capacity times a factor, and each use gives
// the other item one more charge.
#pragma once
#include "game/equipment/option.h"
#include "game/equipment/optuse.h"

class COPT_Extension : public COPT_Option {
 public:
  explicit COPT_Extension(_WEAPON* weapon);
  ~COPT_Extension() override;

  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return static_cast<DWORD>(OptionUseWhileHeld(this)); }
  // Fire (0): one more charge for the other item.
  int Fire(...) override;
  int IsReady(int, ...) override;
  int QueryFire(int, ...) override;
  int Update() override;
  int Reset() override;
  // Factor, interval (ms), pole model, sound of a use.
  int LoadParam(COPT_ParamList* params, unsigned long side) override;
  int GetMaxCount() override { return 0; }
  // n = 0: used and the base's count 0; any other n changes nothing. The
  // count.
  int AddCount(int n) override;

  int DerivedCapacity() const { return m_nDerived; }
  int Used() const { return m_nUsed; }

 private:
  // The item on the other side, asked for anew at each use: the other item
  // can be taken off and freed while this one lives.
  COPT_Option* OtherItem() const;
  void ShowLeft();

  int m_bRight = 0;
  float m_fFactor = 0;
  int m_nInterval = 0;
  int m_nSoundUse = 0;
  int m_nOtherCapacity = 0;
  int m_nDerived = 0;
  int m_nUsed = 0;
  DWORD m_dwLastUse = 0;
  int m_nState = 0;
};
