#include "net/transport/netdriver.h"

#include <algorithm>
#include <list>
#include <new>

#include "net/transport/netbuf.h"

int CNetDriver::m_init_cnt = 0;

// POSIX sockets need no start-up of their own; the count is kept so that
// the library can tell when the last driver is gone.
CNetDriver::CNetDriver() { ++m_init_cnt; }
CNetDriver::~CNetDriver() { --m_init_cnt; }

namespace {

// Every driver GetSystemNetDriver made, and every initialised loopback
// endpoint; both newest first. The lists are never destroyed: the library
// frees the drivers when it is unloaded, and at exit that comes after the
// exit handlers, which would already have destroyed function-local static
// lists (a driver's release would then walk freed memory). Once the drivers
// are released the lists are empty and own no memory.
alignas(std::list<CNetDriver*>) unsigned char g_driverListStorage[sizeof(std::list<CNetDriver*>)];
alignas(std::list<CNetLoopDriver*>) unsigned char g_endpointListStorage[sizeof(std::list<CNetLoopDriver*>)];

std::list<CNetDriver*>& DriverList() {
  static std::list<CNetDriver*>* list = new (g_driverListStorage) std::list<CNetDriver*>;
  return *list;
}

std::list<CNetLoopDriver*>& EndpointList() {
  static std::list<CNetLoopDriver*>* list = new (g_endpointListStorage) std::list<CNetLoopDriver*>;
  return *list;
}

CNetLoopDriver* FindEndpoint(int port) {
  for (CNetLoopDriver* d : EndpointList())
    if (d->m_port == port) return d;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- loopback

CNetLoopDriver::CNetLoopDriver(int port) : m_port(port) {}

CNetLoopDriver::~CNetLoopDriver() { Shutdown(); }

int CNetLoopDriver::SetBlockMode(bool) { return 0; }

int CNetLoopDriver::MakeBroadcastCapable() {
  m_broadcast = true;
  return 0;
}

int CNetLoopDriver::Init() {
  if (FindEndpoint(m_port)) return -1;
  EndpointList().push_front(this);
  Connected(nullptr);
  return 0;
}

int CNetLoopDriver::Shutdown() {
  EndpointList().remove(this);
  return 0;
}

int CNetLoopDriver::Connected(sockaddr_in*) { return 0; }
int CNetLoopDriver::Disconnected(sockaddr_in*) { return 0; }

const char* CNetLoopDriver::GetAddr() {
  sockaddr_in a{};
  a.sin_family = NET_FAMILY_LOCAL;
  a.sin_port = static_cast<in_port_t>(m_port);
  return ToString(&a);
}

int CNetLoopDriver::SendTo(int len, void* data, sockaddr_in* to) {
  if (!to) return -1;
  CNetLoopDriver* target = FindEndpoint(to->sin_port);
  if (!target) return 0;
  if (len < 0 || len > MAX_DATAGRAM || (len > 0 && !data)) return -1;
  std::copy_n(static_cast<const BYTE*>(data), len, target->m_pending);
  target->m_pending_len = len;
  target->m_pending_from = m_port;
  return 0;
}

int CNetLoopDriver::RecvFrom(int* len, void* data, sockaddr_in* from) {
  m_error = NET_ERR_NONE;
  if (m_pending_len == 0) {
    *len = 0;
    return 0;
  }
  if (m_pending_len > *len) {
    m_error = NET_ERR_OVERSIZE;
    from->sin_family = NET_FAMILY_LOCAL;
    from->sin_port = static_cast<in_port_t>(m_pending_from);
    return -1;
  }
  std::copy_n(m_pending, m_pending_len, static_cast<BYTE*>(data));
  *len = m_pending_len;
  from->sin_family = NET_FAMILY_LOCAL;
  from->sin_port = static_cast<in_port_t>(m_pending_from);
  m_pending_len = 0;
  return 0;
}

int CNetLoopDriver::Broadcast(int len, void* data, sockaddr_in*) {
  if (!m_broadcast) MakeBroadcastCapable();
  // Copy the list: a send never changes it, but keep the walk independent.
  std::list<CNetLoopDriver*> targets = EndpointList();
  for (CNetLoopDriver* d : targets) {
    if (d->m_port == m_port) continue;
    sockaddr_in to{};
    to.sin_family = NET_FAMILY_LOCAL;
    to.sin_port = static_cast<in_port_t>(d->m_port);
    if (SendTo(len, data, &to) == -1) return -1;
  }
  return 0;
}

// ------------------------------------------------------------- driver list

CNetDriver* GetSystemNetDriver(int kind, int port) {
  CNetDriver* d = nullptr;
  if (kind == 1)
    d = new CNetLoopDriver(port);
  else if (kind == 2)
    d = new CNetUDP(port);
  else
    return nullptr;
  DriverList().push_front(d);
  return d;
}

int ReleaseSystemNetDriver() {
  std::list<CNetDriver*> drivers;
  drivers.swap(DriverList());
  for (CNetDriver* d : drivers) delete d;
  EndpointList().clear();
  return 1;
}

int GetSystemNetDriverCount() { return static_cast<int>(DriverList().size()); }
int GetLoopEndpointCount() { return static_cast<int>(EndpointList().size()); }
