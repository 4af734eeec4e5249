#include "tests/net/game/core/foreignsender.h"

#include <arpa/inet.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace nettest {

sockaddr_in LoopbackAddr(const char* host, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, host, &a.sin_addr);
  return a;
}

CForeignSender::CForeignSender() { m_nRaw = ::socket(AF_INET, SOCK_RAW, IPPROTO_RAW); }

CForeignSender::~CForeignSender() {
  for (int fd : m_Sockets)
    if (fd >= 0) ::close(fd);
  if (m_nRaw >= 0) ::close(m_nRaw);
}

bool CForeignSender::Send(int socket, const sockaddr_in& to, const std::vector<std::uint8_t>& bytes) {
  if (socket < 0) return false;
  // The index in m_Sockets is the socket number, so asking for 2 first also makes 0 and 1. A
  // failed one is stored as -1, which keeps the numbering, and is not tried again.
  while (static_cast<int>(m_Sockets.size()) <= socket) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in own = LoopbackAddr("127.0.0.2", 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0) {
      ::close(fd);
      fd = -1;
    }
    m_Sockets.push_back(fd);
  }
  int fd = m_Sockets[static_cast<std::size_t>(socket)];
  return fd >= 0 && ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
                        static_cast<ssize_t>(bytes.size());
}

bool CForeignSender::SendAs(const sockaddr_in& from, const sockaddr_in& to, const std::vector<std::uint8_t>& bytes) {
  if (m_nRaw < 0) return false;
  // The buffer starts zeroed; the kernel fills in the IP header checksum on a raw send.
  std::vector<std::uint8_t> packet(sizeof(iphdr) + sizeof(udphdr) + bytes.size());
  auto* ip = reinterpret_cast<iphdr*>(packet.data());
  auto* udp = reinterpret_cast<udphdr*>(packet.data() + sizeof(iphdr));
  ip->version = 4;
  // Counted in 32-bit words: 20 bytes give 5.
  ip->ihl = sizeof(iphdr) / 4;
  ip->ttl = 64;
  ip->protocol = IPPROTO_UDP;
  ip->tot_len = htons(static_cast<std::uint16_t>(packet.size()));
  ip->saddr = from.sin_addr.s_addr;
  ip->daddr = to.sin_addr.s_addr;
  // Ports in a sockaddr_in are already in network order, so only the lengths need htons.
  udp->source = from.sin_port;
  udp->dest = to.sin_port;
  udp->len = htons(static_cast<std::uint16_t>(sizeof(udphdr) + bytes.size()));
  udp->check = 0;  // none: allowed over IPv4
  if (!bytes.empty()) std::memcpy(packet.data() + sizeof(iphdr) + sizeof(udphdr), bytes.data(), bytes.size());
  return ::sendto(m_nRaw, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
         static_cast<ssize_t>(packet.size());
}

}  // namespace nettest
