// A sender on another address of the loopback range (127.0.0.2) that is no
// party to the game: it sends datagrams from sockets of its own, or, as
// anybody on a LAN can, datagrams that carry another socket's address and
// port (written with its own IP and UDP headers; root only).
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <vector>

namespace nettest {

class CForeignSender {
 public:
  CForeignSender();
  ~CForeignSender();
  CForeignSender(const CForeignSender&) = delete;
  CForeignSender& operator=(const CForeignSender&) = delete;

  // Sends bytes from the sender's socket number `socket` (each its own port
  // on 127.0.0.2, made when first used); false when that fails.
  bool Send(int socket, const sockaddr_in& to, const std::vector<std::uint8_t>& bytes);
  // Sends bytes in the name of `from`; false when it cannot (no raw socket
  // without root).
  bool SendAs(const sockaddr_in& from, const sockaddr_in& to, const std::vector<std::uint8_t>& bytes);
  bool CanSendAs() const { return m_nRaw >= 0; }

 private:
  std::vector<int> m_Sockets;
  int m_nRaw = -1;
};

// A loopback address with the port, in the socket's form.
sockaddr_in LoopbackAddr(const char* host, int port);

}  // namespace nettest
