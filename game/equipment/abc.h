// A.B.C. (id 47): a passive item that keeps option flag 47 set while it is
// not disabled; the robot controller spares a robot with the flag the
// stagger of a hard landing.
#pragma once
#include "game/equipment/option.h"

class COPT_ABC : public COPT_Option {
 public:
  // States: 2 switch the flag on, 1 on, 3 switch it off, 0 off.
  explicit COPT_ABC(_WEAPON* weapon);
  ~COPT_ABC() override;

  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return 0; }
  int Fire(...) override { return 1; }
  int IsReady(int, ...) override { return 1; }
  int QueryFire(int, ...) override { return 1; }
  int Update() override;
  // State 2, so the next Update sets the flag again; keeps the base's count.
  int Reset() override;
  // Pole model, one number not used.
  int LoadParam(COPT_ParamList* params, unsigned long side) override;

  int State() const { return m_nState; }

 private:
  int m_nState = 2;
};
