// A remote participant of a hosted game built from the transport alone: its
// own manager on a UDP socket of its own, logging on to a server on
// 127.0.0.1 as a real client does, so a test can send what a real client
// would and what a broken or hostile one might. Each test opens the ports of
// the slot it is accepted into as far as it needs them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "net/game/netquarn.h"
#include "net/game/portmap.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"
#include "net/transport/netmanager.h"

namespace testpeer {

// A port of the peer that keeps every completed message.
class CKeptPort : public CNetReliable {
 public:
  std::vector<std::vector<BYTE>> messages;
  int ReadingCompleted() override;
};

// The peer's connection: its own port open both ways.
class COpenClient : public CNetClient {
 public:
  int Init() override;
};

// The slot an accept message names (its id, the room, the slot), or -1 for
// any other message.
int AcceptedSlot(const std::vector<BYTE>& message);

// Starts the peer's manager on its socket and sets the log-on going on its
// connection: the connect request with `guid`, then the log-on message with
// the protocol version, the name and the kind.
void LogOn(CNetManager* manager, CNetUDP* driver, CNetClient* client, CKeptPort* connection, int serverPort,
           DWORD guid, BYTE version, BYTE kind, const char* name);

// The peer; `Client` is its connection's client object (COpenClient or one
// that records more).
template <class Client = COpenClient>
struct STestPeer {
  CNetManager manager;
  CNetUDP driver{0};
  Client* client = new Client;
  CKeptPort* connection = new CKeptPort;
  CKeptPort* messages = nullptr;  // the slot's message port, once opened
  int slot = -1;

  explicit STestPeer(int serverPort, DWORD guid = 0, BYTE version = 13, BYTE kind = 1, const char* name = "REMOTE") {
    LogOn(&manager, &driver, client, connection, serverPort, guid, version, kind, name);
  }
  ~STestPeer() {
    manager.Release();
    driver.Shutdown();
  }
  STestPeer(const STestPeer&) = delete;
  STestPeer& operator=(const STestPeer&) = delete;

  void Frame() {
    manager.BeginFrame();
    manager.Read();
    manager.Update(true);
    manager.Update(false);
    manager.Write();
    manager.EndFrame();
  }
  // True once the server's first message on the connection accepted the
  // peer: `slot` is then the slot it named.
  bool ReadAccept() {
    if (slot < 0 && !connection->messages.empty()) slot = AcceptedSlot(connection->messages[0]);
    return slot >= 0;
  }
  // Opens the slot's message port both ways; it keeps what the server sends.
  void OpenMessagePort() {
    int port = NET_GetPortID(slot, 1, 0);
    messages = new CKeptPort;
    manager.SetPort(port, messages);
    manager.InitPort(port, -1);
    client->m_port_refs[port].m_accept = client->m_port_refs[port].m_send = 1;
  }
};

// One frame of the game this process hosts (its server and its clients),
// with the peer's own frame, when there is a peer, before the frame ends.
template <class Peer>
void HostFrame(Peer* peer) {
  NET_BeginFrame();
  ASSERT_NE(Server_Frame(), -1);
  Client_Read();
  Client_Write();
  if (peer) peer->Frame();
  NET_EndFrame();
}

}  // namespace testpeer
