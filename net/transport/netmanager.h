// One end of the game's network: one driver with a shared receive buffer,
// a table of ports shared with every peer, and up to eight connections.
// Driven once per frame: BeginFrame, Read, Update, Write, EndFrame.
#pragma once

#include <netinet/in.h>

#include "net/transport/netclient.h"
#include "net/transport/netdata.h"

class CNetBuf;
class CNetDriver;

class CNetManager {
 public:
  static constexpr int MAX_PORTS = 255;

  // A datagram of one peer that could not be used: which peer, which error.
  struct SNetPeerError {
    int slot = -1;  // -1: a sender that is no client
    sockaddr_in addr{};
    int error = NET_ERR_NONE;
  };

  CNetManager();
  virtual ~CNetManager();
  CNetManager(const CNetManager&) = delete;
  CNetManager& operator=(const CNetManager&) = delete;

  virtual int CreateClient(CNetBuf* /*buffer*/) { return -1; }
  virtual int DestroyClient(int /*slot*/) { return -1; }
  // 1, with a fresh buffer, port table and empty client entries (what an
  // earlier Init built is released first). -1, changing nothing, for a null
  // driver or a port count outside 1..255: such a manager could not work.
  virtual int Init(CNetDriver* driver, int portCount);
  virtual int Release();
  virtual int BeginFrame();
  virtual int Read();
  virtual int Update(bool interpolating);
  virtual int Write();
  virtual int EndFrame();
  virtual int ReadOutOfBand(CNetBuf* /*buffer*/) { return 0; }

  // Takes ownership of c and returns its slot; -1 leaves c with the caller.
  int AddClient(CNetClient* c, int slot);
  int subAddClient(CNetClient* c, int slot);
  int RemoveClient(int slot);
  int GetNumClients();
  CNetClient* GetClient(int slot);
  int FindClient(sockaddr_in* addr);
  int DispatchEvent(int event, int slot);

  int SetPort(int id, CNetData* object);
  // The name the library exports SetPort under.
  int SetPortA(int id, CNetData* object) { return SetPort(id, object); }
  int InitPort(int id, int life);
  int InitPort(CNetData* object, int life);
  int ReleasePort(int id);
  int ReleasePort(CNetData* object);
  CNetDataPort* GetPort(int id);
  CNetUnreliable* GetWritingHistory(int id, int back);
  CNetUnreliable* GetReadingHistory(int id, int back);
  int Interp(int id, int frameTime);
  int subRead(CNetBuf* buf, int slot);

  struct SClientEntry {
    CNetClient* client = nullptr;  // owned
    BYTE used = 0;
  };

  CNetBuf* m_buffer = nullptr;  // owned
  int m_port_count = 0;
  CNetDataPort* m_ports = nullptr;  // owned, m_port_count slots
  int m_frame = 0;
  SClientEntry m_clients[NET_MAX_CLIENTS];
  int m_now = -1;
  int m_frame_time = 0;
  int m_test_drop = 0;
  // A datagram that cannot be used (malformed, out of sequence, too large)
  // is dropped by itself and counted here; it never ends a connection, for
  // anybody who can send a datagram can give it any peer's address. A
  // connection ends by its time-out, its own leaving or the game's decision.
  SNetPeerError m_peer_error;  // the last one dropped
  int m_peer_errors = 0;       // datagrams dropped since Init

 private:
  void CountDropped(int slot, sockaddr_in* addr, int error);
};
