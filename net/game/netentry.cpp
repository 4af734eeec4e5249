// Start and stop of the library and of one network game, and the calls
// that open and close every frame.
#include "Engine/sound/sound.h"
#include "net/game/ccmanager.h"
#include "net/game/csmanager.h"
#include "net/game/gameservices.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/portmap.h"
#include "net/game/wip_na_deps.h"
#include "net/transport/netdriver.h"
#include "net/transport/nettime.h"

bool NET_bInitialized = false;
bool NET_bLocalGame = false;
bool NET_bEnableGLMaker = false;
CNetGameRuleServer* NET_GR_server = nullptr;
CNetGameRuleClient* NET_GR_client = nullptr;

int NET_GlobalInit() {
  NET_InitRandomizer(10000);
  NET_InitPortMap();
  NET_profile.Read();
  NET_InitGameRuleFactory();
  NET_InitScoreTable();
  return 1;
}

int NET_GlobalRelease() {
  NET_ReleaseGameRuleFactory();
  return 1;
}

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
  GUI_NextDialog(NET_bLocalGame ? "MAINMENU" : "QUARNNETMENU");
  StopAllSound();
  PlayMainBGM();
  bServerSystem = 1;
  return result;
}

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

void NET_TimeSpent(int) {}

void NET_DebugOne() {
  // The test sound needs slot 0's character, which the client has only
  // once its characters are replicated.
  DebugMsg("NET_DebugOne");
}

void NET_DebugTwo() {}

bool NET_IsNewKeyPressed() {
  if (bSystemMenu || bConsole) return false;
  return dwCurrentFrameKey != 0 && dwPreviousFrameKey == 0;
}
