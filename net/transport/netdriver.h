// The transport's only contact with a socket: the driver interface, the
// non-blocking UDP driver, the in-process loopback driver, and the list of
// every driver the library made.
#pragma once

#include <netinet/in.h>

#include "net/transport/netdefs.h"

class CNetDriver {
 public:
  CNetDriver();
  virtual ~CNetDriver();
  CNetDriver(const CNetDriver&) = delete;
  CNetDriver& operator=(const CNetDriver&) = delete;

  // Results: 0 success, -1 failure, unless said otherwise.
  virtual int SetBlockMode(bool nonBlocking) = 0;
  virtual int MakeBroadcastCapable() = 0;
  virtual int Init() = 0;
  virtual int Shutdown() = 0;
  // Notification hook; called with null at the end of Init.
  virtual int Connected(sockaddr_in* addr) = 0;
  // The event code that reports the peer gone (10001 for UDP).
  virtual int Disconnected(sockaddr_in* addr) = 0;
  // The driver's own address as text.
  virtual const char* GetAddr() = 0;
  virtual int SendTo(int len, void* data, sockaddr_in* to) = 0;
  // *len: capacity on entry, received length on return (0: nothing
  // waiting). 0, -1, or an event code of 10000 and up.
  virtual int RecvFrom(int* len, void* data, sockaddr_in* from) = 0;
  virtual int Broadcast(int len, void* data, sockaddr_in* to) = 0;

  bool m_broadcast = false;
  // Why the last RecvFrom gave -1: NET_ERR_OVERSIZE when a datagram did not
  // fit (its sender is in *from), NET_ERR_NONE for a failure of the socket.
  int m_error = NET_ERR_NONE;

  // Number of live drivers.
  static int m_init_cnt;
};

class CNetUDP : public CNetDriver {
 public:
  explicit CNetUDP(int port);
  explicit CNetUDP(const char* address);
  ~CNetUDP() override;

  int SetBlockMode(bool nonBlocking) override;
  int MakeBroadcastCapable() override;
  int Init() override;
  int Shutdown() override;
  int Connected(sockaddr_in* addr) override;
  int Disconnected(sockaddr_in* addr) override;
  const char* GetAddr() override;
  int SendTo(int len, void* data, sockaddr_in* to) override;
  int RecvFrom(int* len, void* data, sockaddr_in* from) override;
  int Broadcast(int len, void* data, sockaddr_in* to) override;

  int m_socket = -1;
  int m_port = 0;
  char m_address[100] = {};

 private:
  // Reads one entry of the socket's error queue: 1 with the address a
  // refused datagram went to, 0 when the queue is empty.
  int ReadErrorQueue(sockaddr_in* peer);
  // Set when the socket reported an unreachable peer, until the error
  // queue has been read empty.
  bool m_error_pending = false;
};

class CNetLoopDriver : public CNetDriver {
 public:
  static constexpr int MAX_DATAGRAM = 1450;

  explicit CNetLoopDriver(int port);
  ~CNetLoopDriver() override;

  int SetBlockMode(bool nonBlocking) override;
  int MakeBroadcastCapable() override;
  int Init() override;
  int Shutdown() override;
  int Connected(sockaddr_in* addr) override;
  int Disconnected(sockaddr_in* addr) override;
  const char* GetAddr() override;
  int SendTo(int len, void* data, sockaddr_in* to) override;
  int RecvFrom(int* len, void* data, sockaddr_in* from) override;
  int Broadcast(int len, void* data, sockaddr_in* to) override;

  int m_port;
  int m_pending_len = 0;
  BYTE m_pending[1452];
  int m_pending_from = 0;
};

// kind 1: a loopback driver on endpoint port; kind 2: a UDP driver on port;
// null for any other kind. The driver is listed (newest first) but not yet
// initialised.
CNetDriver* GetSystemNetDriver(int kind, int port);
// Deletes every listed driver and empties the loopback endpoint list; 1.
int ReleaseSystemNetDriver();
// Number of drivers in the list, and of registered loopback endpoints.
int GetSystemNetDriverCount();
int GetLoopEndpointCount();
