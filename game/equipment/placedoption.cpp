/*
 * Fires placed equipment on a key change and loads its stock, pole model and muzzle; the stock set
 * up by the load feeds QueryFire, which gates firing in InputHandler.
 */
#include "game/equipment/placedoption.h"

#include "Engine/log/tolvlog.h"
#include "game/input/input.h"
#include "net/game/netquarn.h"

DWORD COPT_PlacedOption::InputHandler() {
  if (dwCurrentFrameKey != dwPreviousFrameKey && (dwCurrentFrameKey & m_dwFireKey) && QueryFire(0)) {
    if (NET_bInitialized)
      NET_FireNoData(this);
    else
      Fire(0);
  }
  return 1;
}

int COPT_PlacedOption::QueryFire(int, ...) {
  if (!IsReady(0)) return 0;
  return m_Stock.CanFire() && m_bEnabled ? 1 : 0;
}

bool COPT_PlacedOption::LoadStockAndPole(const char* kind, int capacity, int load, const char* pole,
                                         unsigned long side) {
  // Checked before Init, so bad numbers leave the stock untouched; a later failure returns false
  // with the stock already set.
  if (capacity < 0 || capacity > OPT_MAX_CHARGES || load < 0 || load > capacity) {
    TolvLog.WriteLog("%s: capacity %d and load %d out of range\r\n", kind, capacity, load);
    return false;
  }
  m_Stock.Init(capacity, load);
  if (!LoadPoleObject(pole, static_cast<int>(side))) return false;
  m_pMuzzle = FindPoleDummy(m_pPoleModel, "muzzle");
  if (!m_pMuzzle) return false;
  RestHud();
  return true;
}
