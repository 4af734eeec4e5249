// Start and stop of the library and of one network game, and the calls
// that open and close every frame.
#include "Engine/handler/eventhandler.h"
#include "Engine/sound/sound.h"
#include "net/game/ccmanager.h"
#include "net/game/chrservices.h"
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


int NET_GlobalInit() {
  NET_InitRandomizer(10000);
  NET_InitPortMap();
  NET_profile.Read();
  NET_InitGameRuleFactory();
  NET_InitScoreTable();
  // A repeated call keeps the existing client and its link.
  if (!Clt) Clt = new QUARN_CLT;
  return 1;
}

int NET_GlobalRelease() {
  delete Clt;
  // NET_BeginFrame tests Clt before polling, and a later NET_GlobalInit makes a new client only
  // when it is null.
  Clt = nullptr;
  NET_ReleaseGameRuleFactory();
  return 1;
}

void NET_TimeSpent(int) {}

bool NET_IsLocalEvent(CHARACTER* character) {
  // Without a network game every event is local.
  return !NET_bInitialized || (character && character == pControlCharacter) || IsNetCharacterAI(character);
}

bool NET_NeedSendToServer(CCharacterHandler* handler) {
  // Without a network game this is false, the opposite of NET_IsLocalEvent, and characters run by
  // the AI do not count here.
  return NET_bInitialized && handler && handler->m_pCharacter && handler->m_pCharacter == pControlCharacter;
}

bool NET_IsNewKeyPressed() {
  if (bSystemMenu || bConsole) return false;
  // Only the step from no key to some key counts; a second key pressed while the first is held
  // gives false.
  return dwCurrentFrameKey != 0 && dwPreviousFrameKey == 0;
}
