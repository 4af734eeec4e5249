// The console's network debug commands.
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

void NET_DebugOne() {
  // The test sound needs slot 0's character, which the client has only
  // once its characters are replicated.
  DebugMsg("NET_DebugOne");
}

void NET_DebugTwo() {}

