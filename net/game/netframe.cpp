// The first and last calls of every game frame.
#include "Engine/sound/sound.h"
#include "net/game/ccmanager.h"
#include "net/game/csmanager.h"
#include "net/game/gameservices.h"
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

