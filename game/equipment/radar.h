// RADAR (id 54): a passive item that spins a dish on the robot's body and
// widens its owner's HUD radar while it is not disabled.
#pragma once
#include "game/equipment/option.h"
#include "game/equipment/optuse.h"

class COPT_Radar : public COPT_Option {
 public:
  // States: 0 still, 1 spin up, 6 running, 3 spin down.
  enum { STILL = 0, SPIN_UP = 1, SPIN_DOWN = 3, RUNNING = 6 };
  static constexpr DWORD kDishUid = 111;

  explicit COPT_Radar(_WEAPON* weapon);
  ~COPT_Radar() override;

  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return 0; }
  int Fire(...) override { return 1; }
  int IsReady(int, ...) override { return 1; }
  int QueryFire(int, ...) override { return 1; }
  int Update() override;
  int Select() override { return 1; }
  int Reset() override;
  // The base's pole, and from a pole file of more than one package the
  // dish (its second package), linked to the owner's body at the pole's
  // "OPTION_PIVOT" point: 1 only when the dish is there too.
  int AttachOptionObject(CHARACTER* owner, const char* fileName, int side) override;
  // Takes the dish and the pole off the owner.
  int DetachOptionObject(CHARACTER* owner) override;
  // Spin-up length (frames), one number not used, pole model, sounds radar
  // on, radar off and running loop.
  int LoadParam(COPT_ParamList* params, unsigned long side) override;

  int State() const { return m_nState; }
  int Speed() const { return m_nSpeed; }
  OBJECT_PACKAGE* Dish() const { return m_pDish; }

 private:
  bool OwnerIsControlled() const;

  int m_bOn = 0;
  int m_nState = STILL;
  OBJECT_PACKAGE* m_pDish = nullptr;
  int m_nAngle = 0, m_nSpeed = 0;
  int m_nSpinUp = 0;
  int m_nSoundOn = 0, m_nSoundOff = 0, m_nSoundLoop = 0;
  DWORD m_dwLoopStamp = 0;
};
