// The client's two calls of every frame and its status lines.
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings_access.h"
#include "platform/system/clock.h"

// Runs the client's share of a frame in two halves. Client_Read begins the frame, reads what
// arrived and does the interpolating update pass; Client_Write does the other pass, sends when a
// packet is due and ends the frame, so it must follow Client_Read. Both give 0 when the network is
// not up or a step fails, and a failed step also releases the network. Client_Write also gathers
// the ping average that Client_ShowStatus prints.
int Client_Read() {
  if (!NET_bInitialized || !client_manager) return 0;
  if (client_manager->BeginFrame() < 0 || client_manager->Read() < 0 || client_manager->Update(true) < 0) {
    NET_Release();
    return 0;
  }
  return 1;
}

int Client_Write() {
  if (!NET_bInitialized || !client_manager) return 0;
  if (client_manager->Update(false) < 0) {
    NET_Release();
    return 0;
  }
  int fps = NetVarInt("c_fps", 25);
  int now = client_manager->m_now;
  // The default of 25 gives at least 1000 / 25 = 40 ms between writes. A value below 1 passes the
  // first test, so it writes every frame and never reaches the division.
  if (fps < 1 || now - client_manager->m_nLastWriteTime >= 1000 / fps) {
    client_manager->m_nLastWriteTime = now;
    if (client_manager->Write() < 0) {
      NET_Release();
      return 0;
    }
  }
  if (client_manager->EndFrame() < 0) {
    NET_Release();
    return 0;
  }
  if (my_client) {
    client_manager->m_nPingSum += my_client->m_ping > 0 ? my_client->m_ping : 0;
    ++client_manager->m_nPingCount;
  }
  DWORD sys = plat::TimeGetTime();
  if (static_cast<int>(sys - client_manager->m_dwPingSampleTime) >= NetVarInt("c_calcnet_delay", 1000)) {
    // 9999 stands for a period in which no ping was sampled.
    client_manager->m_nPingAverage = client_manager->m_nPingCount ? client_manager->m_nPingSum / client_manager->m_nPingCount : 9999;
    client_manager->m_nPingSum = client_manager->m_nPingCount = 0;
    client_manager->m_dwPingSampleTime = sys;
  }
  Client_ShowStatus();
  return 1;
}

void Client_ShowStatus() {
  if (!my_client || !DebugMsgShown()) return;
  CC_Client* c = my_client;
  // The + 1 keeps the divisor from being zero while m_peer_seq is 0; 5 packets at m_peer_seq 99
  // give 5%.
  auto percent = [&](int n) { return n * 100 / (c->m_peer_seq + 1); };
  DebugMsg(" ");
  DebugMsg("Client Status");
  DebugMsg("Ping : %4dmsec", client_manager->m_nPingAverage);
  DebugMsg("recv %d,send %d", c->m_packets_read, c->m_packets_sent);
  DebugMsg("dupe %d(%d%%),stale %d(%d%%), drop %d(%d%%), timeout%d", c->m_duplicate_packets,
           percent(c->m_duplicate_packets), c->m_stale_packets, percent(c->m_stale_packets), c->m_lost_packets,
           percent(c->m_lost_packets), c->m_resends);
  DebugMsg("last msg time:recv %d,send %d", c->m_last_reliable_recv_time, c->m_batch_send_time);
  DebugMsg("last dtg time:recv %d,send %d", c->m_last_recv_time, c->m_last_send_time);
  DebugMsg("read%d, write%d (bytes/sec)", c->m_recv_rate, c->m_send_rate);
}

