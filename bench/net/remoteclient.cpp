// The remote player of the network bench: the game's network client alone,
// on its own UDP socket, joining the host at 127.0.0.1. It has no world:
// its loaders end without loading, so it takes and acknowledges what the
// server sends (every slot's character and weapon ports and its messages)
// without drawing anything. It is ready as soon as it is admitted and asks
// to spawn whenever it may, as a player pressing a key does.
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "bench/net/benchroles.h"
#include "net/game/ccmanager.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"

namespace netbench {
namespace {
volatile sig_atomic_t g_bStop = 0;
void OnTerm(int) { g_bStop = 1; }
}  // namespace

int RunRemoteClient() {
  signal(SIGTERM, OnTerm);
  NET_GlobalInit();
  char address[] = "127.0.0.1";
  // A join by address knows no game id: 0 asks the host to take it.
  server_guid = 0;
  if (NET_Init(false, address, true, false) != 1) {
    std::printf("failed joining\n");
    return 1;
  }
  std::printf("joining\n");
  std::fflush(stdout);
  unsigned frame = 0;
  while (!g_bStop && NET_bInitialized) {
    for (int slot = 0; slot < 8; ++slot)
      if (client_manager && client_manager->GetClient(slot))
        if (SGUI_ClientInfo* gui = GUI_GetClientInfo(slot)) gui->byReady = 1;
    // A key goes down every other frame.
    dwPreviousFrameKey = dwCurrentFrameKey;
    dwCurrentFrameKey = ++frame & 1;
    NET_BeginFrame();
    if (Client_Read() == -1 || Client_Write() == -1) break;
    NET_EndFrame();
    usleep(33000);
  }
  // What reached it, for the parent to set beside what the host sent.
  if (my_client) {
    std::printf("remote_bytes_received %d\n", my_client->m_bytes_received);
    std::printf("remote_packets_read %d\n", my_client->m_packets_read);
    std::printf("remote_packets_lost %d\n", my_client->m_lost_packets);
    std::fflush(stdout);
  }
  NET_Release();
  NET_GlobalRelease();
  return 0;
}

}  // namespace netbench
