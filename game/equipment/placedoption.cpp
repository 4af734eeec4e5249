#include "game/equipment/placedoption.h"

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
