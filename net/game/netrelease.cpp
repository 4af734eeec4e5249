// The end of the running network game and the way back to the menu.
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

int NET_Release() {
  if (!NET_bInitialized) return 0;
  DestroyAllEventScript();
  int result = 0;
  if (Client_Release() == -1) result = -1;
  if (bServerSystem && Server_Release() == -1) result = -1;
  NET_var.PrintAll();
  NET_bInitialized = false;
  NET_FreeLoaders();
  ReleaseSystemNetDriver();
  if (bSceneActive) ReleaseScene();
  // A lobby game tells the lobby that it is over: the host closes the
  // room, a joined player leaves it.
  if (!NET_bLocalGame && Clt) {
    if (bServerSystem) Clt->SendFinishGame(0, 0);
    else Clt->SendCancelGame(0, 0);
  }
  GUI_NextDialog(NET_bLocalGame ? "MAINMENU" : "QUARNNETMENU");
  StopAllSound();
  PlayMainBGM();
  bServerSystem = 1;
  return result;
}

