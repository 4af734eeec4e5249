// The common part of the equipment kinds that fire charges from a stock and
// place what they fire in the world (mine, time bomb, barricade): the stock
// itself, its "load/reserve" HUD text, topping it up, and putting the stock
// and the HUD back at rest, and firing on a fresh press.
#pragma once
#include "game/equipment/optcharges.h"
#include "game/equipment/option.h"

class COPT_PlacedOption : public COPT_Option {
 public:
  int GetMaxCount() override { return m_Stock.Capacity(); }
  int AddCount(int n) override {
    int reserve = m_Stock.AddCount(n);
    RefreshText();
    return reserve;
  }
  // Fires without data on the frame the fire key goes down (through the
  // network when it is up).
  DWORD InputHandler() override;
  // Ready, a charge left to fire, and not disabled.
  int QueryFire(int, ...) override;
  const COPT_ChargeStock& Stock() const { return m_Stock; }

 protected:
  using COPT_Option::COPT_Option;

  void RefreshText() { m_Stock.FormatText(m_Hud.szText, sizeof m_Hud.szText); }
  // The HUD at rest: the stock's text, nothing filling, ready colours.
  void RestHud() {
    RefreshText();
    m_Hud.fFill = 0;
    m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  }
  // Loads what the three kinds share: a stock of capacity charges with load
  // of them ready, the pole model and its muzzle, and the HUD at rest.
  // False, leaving the item unusable, on numbers out of range (logged under
  // the kind's name) or a pole without a muzzle.
  bool LoadStockAndPole(const char* kind, int capacity, int load, const char* pole, unsigned long side);
  // A charge fired in that generation has ended: the stock and its text
  // count it back.
  void ChargeEnded(unsigned generation) {
    m_Stock.Ended(generation);
    RefreshText();
  }
  // The stock back as it was loaded and no fire pending; charges still out
  // belong to the past. The HUD at rest.
  void ResetStock() {
    m_dwLastFire = 0;
    m_Stock.Reset();
    RestHud();
  }

  COPT_ChargeStock m_Stock;
  DWORD m_dwLastFire = 0;
  POINT_DUMMY* m_pMuzzle = nullptr;  // on the pole; where what is fired starts
};
