// The start of one network game, alone in its file: programs that link the
// library's core statically with a NET_Init of their own (a recording one
// in tests) keep theirs.
#include "Engine/sound/sound.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/lan/gamelist.h"
#include "net/game/netsettings.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/scoretable.h"
#include "net/transport/netdriver.h"

namespace {
// Undoes a start that failed half-way: nothing stays marked running and no
// driver stays open, so a caller that ends the game finds nothing to end.
int AbandonStart() {
  Client_Release();
  Server_Release();
  NET_FreeLoaders();
  ReleaseSystemNetDriver();
  NET_bInitialized = false;
  bServerSystem = 1;
  return -1;
}
}  // namespace

int NET_Init(bool server, char* address, bool localGame, bool enableGLMaker) {
  if (NET_bInitialized) return 0;
  NET_ReleaseGLManager();
  NET_FreeLoaders();
  NET_bLocalGame = localGame;
  NET_bEnableGLMaker = enableGLMaker;
  NET_bInitialized = true;
  NET_profile.Read();
  bServerSystem = server ? 1 : 0;
  if (server && Server_Init() == -1) return AbandonStart();
  if (Client_Init(server ? nullptr : address) == -1) return AbandonStart();
  StopBGM();
  return 1;
}

