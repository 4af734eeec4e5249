// The UDP driver over a non-blocking POSIX datagram socket. Oversized
// datagrams are detected with MSG_TRUNC; refused datagrams (ICMP port or
// host unreachable) come back through IP_RECVERR and the socket's error
// queue, which names the peer they were sent to.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/errqueue.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"

namespace {

bool IsUnreachable(int e) { return e == ECONNREFUSED || e == EHOSTUNREACH || e == ENETUNREACH || e == EHOSTDOWN; }

}  // namespace

CNetUDP::CNetUDP(int port) : m_port(port) {}

CNetUDP::CNetUDP(const char* address) {
  if (address) {
    std::strncpy(m_address, address, sizeof(m_address) - 1);
    m_address[sizeof(m_address) - 1] = 0;
  }
}

CNetUDP::~CNetUDP() {
  if (m_socket != -1) Shutdown();
}

int CNetUDP::Init() {
  if (m_socket != -1) Shutdown();
  m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (m_socket == -1) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  if (m_address[0]) {
    if (GetAddrFromString(m_address, &a) != 1) return -1;
  } else {
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<uint16_t>(m_port));
  }
  if (::bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == -1) return -1;
  int on = 1;
  // Without it Linux drops the ICMP errors of an unconnected socket.
  ::setsockopt(m_socket, IPPROTO_IP, IP_RECVERR, &on, sizeof(on));
  if (SetBlockMode(true) == -1) return -1;
  return Connected(nullptr) == -1 ? -1 : 0;
}

int CNetUDP::Shutdown() {
  if (m_socket != -1) ::close(m_socket);
  m_socket = -1;
  m_broadcast = false;
  m_error_pending = false;
  return 0;
}

int CNetUDP::SetBlockMode(bool nonBlocking) {
  if (m_socket == -1) return -1;
  int flags = ::fcntl(m_socket, F_GETFL, 0);
  if (flags == -1) return -1;
  flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return ::fcntl(m_socket, F_SETFL, flags) == -1 ? -1 : 0;
}

int CNetUDP::MakeBroadcastCapable() {
  if (m_broadcast) return 0;
  int on = 1;
  if (m_socket == -1 || ::setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) == -1) return -1;
  m_broadcast = true;
  return 0;
}

int CNetUDP::Connected(sockaddr_in*) { return 0; }
int CNetUDP::Disconnected(sockaddr_in*) { return NET_EVENT_DISCONNECTED; }

const char* CNetUDP::GetAddr() {
  sockaddr_in a{};
  socklen_t n = sizeof(a);
  if (m_socket == -1 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &n) == -1) {
    a = sockaddr_in{};
    a.sin_family = AF_INET;
  }
  return ToString(&a);
}

int CNetUDP::SendTo(int len, void* data, sockaddr_in* to) {
  if (m_socket == -1 || !to || len < 0) return -1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    ssize_t n = ::sendto(m_socket, data, static_cast<size_t>(len), 0, reinterpret_cast<sockaddr*>(to), sizeof(*to));
    if (n >= 0) return 0;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) return 0;
    // A refusal of an earlier datagram is reported by whichever call comes
    // next, this send included: remember it for RecvFrom and send again.
    if (IsUnreachable(errno)) {
      m_error_pending = true;
      continue;
    }
    return -1;
  }
  return 0;
}

int CNetUDP::ReadErrorQueue(sockaddr_in* peer) {
  for (;;) {
    BYTE control[512];
    BYTE payload[64];
    sockaddr_in dest{};
    iovec iov{payload, sizeof(payload)};
    msghdr msg{};
    msg.msg_name = &dest;
    msg.msg_namelen = sizeof(dest);
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof(control);
    if (::recvmsg(m_socket, &msg, MSG_ERRQUEUE | MSG_DONTWAIT) == -1) return 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR) continue;
      sock_extended_err ee;
      std::memcpy(&ee, CMSG_DATA(c), sizeof(ee));
      if (ee.ee_origin == SO_EE_ORIGIN_ICMP && IsUnreachable(static_cast<int>(ee.ee_errno)) &&
          msg.msg_namelen >= sizeof(sockaddr_in)) {
        *peer = dest;
        return 1;
      }
    }
    // Local errors (a message too long for the path, ...) name no lost peer.
  }
}

int CNetUDP::RecvFrom(int* len, void* data, sockaddr_in* from) {
  m_error = NET_ERR_NONE;
  int capacity = *len;
  *len = 0;
  if (m_socket == -1) return -1;
  if (m_error_pending) {
    sockaddr_in peer{};
    if (ReadErrorQueue(&peer)) {
      *from = peer;
      return Disconnected(from);
    }
    m_error_pending = false;
  }
  for (;;) {
    sockaddr_in src{};
    socklen_t n = sizeof(src);
    ssize_t got = ::recvfrom(m_socket, data, static_cast<size_t>(capacity > 0 ? capacity : 0), MSG_TRUNC,
                             reinterpret_cast<sockaddr*>(&src), &n);
    if (got >= 0) {
      *from = src;
      if (got > capacity) {
        // The rest of the datagram is gone; the sender is named for the report.
        m_error = NET_ERR_OVERSIZE;
        return -1;
      }
      *len = static_cast<int>(got);
      return 0;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (errno == EINTR) continue;
    if (IsUnreachable(errno)) {
      sockaddr_in peer{};
      if (ReadErrorQueue(&peer)) {
        m_error_pending = true;
        *from = peer;
        return Disconnected(from);
      }
      continue;
    }
    return -1;
  }
}

int CNetUDP::Broadcast(int len, void* data, sockaddr_in* to) {
  if (!m_broadcast && MakeBroadcastCapable() == -1) return -1;
  if (m_socket == -1 || !to || len < 0) return -1;
  if (to->sin_addr.s_addr != htonl(INADDR_BROADCAST)) return SendTo(len, data, to);
  for (int attempt = 0; attempt < 2; ++attempt) {
    ssize_t n = ::sendto(m_socket, data, static_cast<size_t>(len), 0, reinterpret_cast<sockaddr*>(to), sizeof(*to));
    if (n >= 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) return 0;
    // A refusal of an earlier datagram, reported by this call: kept for
    // RecvFrom, and the send tried again.
    if (errno != ECONNREFUSED) break;
    m_error_pending = true;
  }
  // The limited broadcast goes out by the route to 255.255.255.255, which a
  // network without a default route lacks: the datagram goes instead to the
  // broadcast address of each interface that has one. Failed on all of
  // them (or with none), the announcement failed.
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == -1) return -1;
  int sent = 0;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_broadaddr) continue;
    if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_BROADCAST) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    sockaddr_in target = *reinterpret_cast<sockaddr_in*>(i->ifa_broadaddr);
    target.sin_port = to->sin_port;
    if (::sendto(m_socket, data, static_cast<size_t>(len), 0, reinterpret_cast<sockaddr*>(&target), sizeof target) >=
        0)
      ++sent;
  }
  ::freeifaddrs(list);
  return sent > 0 ? 0 : -1;
}
