// The console's network debug commands.
#include "Engine/sound/sound.h"
#include "net/game/ccmanager.h"
#include "net/game/chrservices.h"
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
  // The test sound at slot 0's character; nothing while it has none.
  CHARACTER* character = Client_GetCharacter(NET_GetPortID(0, 0, 0));
  if (!character) return;
  SNetChrPose pose;
  GetNetCharacterPose(character, &pose);
  PlaySoundA(500, pose.afPosition[0], pose.afPosition[1], pose.afPosition[2]);
}

void NET_DebugTwo() {}

