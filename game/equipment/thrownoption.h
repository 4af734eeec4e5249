// The common part of the equipment kinds thrown from the option pole, one
// item in the air at a time (repair station, web): the throws left
// (capacity plus what was added, less what was used), topping them up, and
// the HUD while the item is disabled.
#pragma once
#include "game/equipment/option.h"

class COPT_ThrownOption : public COPT_Option {
 public:
  int GetMaxCount() override { return m_nCapacity; }
  // n != 0 adds n throws; n = 0 (magazine) gives back all used throws and
  // drops what was added. The added count.
  int AddCount(int n) override {
    if (n != 0) {
      m_nCount += n;
    } else {
      m_nUsed = 0;
      m_nCount = 0;
    }
    SetHudText("%d", Available());
    return m_nCount;
  }
  int Available() const { return m_nCapacity + m_nCount - m_nUsed; }

 protected:
  using COPT_Option::COPT_Option;

  // While the item is disabled the HUD shows the time the disabling has
  // left in the disabled colour, and the answer is true; otherwise the
  // icon takes the colour of a thrown item and the answer is false.
  bool ShowDisabledHud() {
    if (!m_bEnabled) {
      int elapsed = 0;
      DWORD time = GetDisableTime(&elapsed);
      m_Hud.dwIconColor = OPT_COLOR_DISABLED;
      m_Hud.fFill = time ? 1.0f - static_cast<float>(elapsed) / static_cast<float>(time) : 0.0f;
      return true;
    }
    m_Hud.dwIconColor = OPT_COLOR_SECOND;
    return false;
  }

  int m_nCapacity = 0;
  int m_nUsed = 0;
};
