// The server's call of every frame and its status lines.
#include <cstdio>

#include "net/game/ccmanager.h"
#include "net/game/csmanager.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings_access.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"

int Server_Frame() {
  if (!NET_bInitialized || !server_manager) return 0;
  CS_Manager* m = server_manager;
  if (m->BeginFrame() < 0 || m->Read() < 0 || m->Update(true) < 0 || m->Update(false) < 0) return -1;
  int fps = NetVarInt("s_fps", 20);
  if (fps < 1 || m->m_now - m->m_nLastWriteTime >= 1000 / fps) {
    m->m_nLastWriteTime = m->m_now;
    if (m->Write() < 0) return -1;
  }
  // The end of frame runs whatever the writes did, so the transport's
  // port lifetimes and rates stay in step.
  if (m->EndFrame() < 0) return -1;
  Server_ShowStatus();
  return 1;
}

void Server_ShowStatus() {
  if (!server_manager || !DebugMsgShown()) return;
  DebugMsg("Server Status");
  int read = 0, write = 0;
  for (int s = 0; s < 8; ++s) {
    CS_Player* p = server_manager->GetPlayer(s);
    if (!p) continue;
    DebugMsg("%s(%d):read%d, write%d, drop%d(%d%%), timeout%d", p->m_name, s, p->m_recv_rate, p->m_send_rate,
             p->m_lost_packets, p->m_lost_packets * 100 / (p->m_peer_seq + 1), p->m_resends);
    read += p->m_recv_rate;
    write += p->m_send_rate;
  }
  DebugMsg("total read%d, write%d (bytes/sec)", read, write);
}

