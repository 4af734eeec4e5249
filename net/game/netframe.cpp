// The first and last calls of every game frame.
#include "Engine/sound/sound.h"
#include "net/game/ccmanager.h"
#include "net/game/csmanager.h"
#include "net/game/gameservices.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/portmap.h"
#include "net/game/netsettings.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/scoretable.h"
#include "net/transport/netdriver.h"
#include "net/transport/nettime.h"

int NET_BeginFrame() {
  // The lobby link is polled whenever no LAN game runs (in the menus the
  // LAN flag may still be left from an earlier game).
  if (Clt && Clt->connected && !(NET_bInitialized && NET_bLocalGame)) {
    if (Clt->inBattle) Clt->BattleProc();
    else Clt->DataProc();
  }
  FlushDebugMsg();
  if (NET_bInitialized) {
    CNetTime::GetRealTime();
    NET_ProcessLoading();
  }
  return 1;
}

int NET_EndFrame() {
  if (NET_bInitialized && Client_Shutdown) NET_Release();
  CNetTime::GetRealTime();
  return 1;
}

