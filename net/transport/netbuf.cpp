/*
 * Keeps one datagram in a fixed block whose byte 0 is the channel, with the payload from byte 1,
 * so positions count payload bytes and lie one below the block index. Reading and writing have
 * separate positions over the same bytes, and m_length marks how far reading may go. A sender
 * writes values and calls Send, which passes the block to the driver; a receiver calls Recv, which
 * resets the reading position and length, and then reads in the order written. The rest converts
 * and compares peer addresses and names error codes.
 */
#include "net/transport/netbuf.h"

#include <arpa/inet.h>

#include <bit>
#include <cstdio>
#include <cstring>

#include "net/transport/netdriver.h"

// The wire is little-endian and typed values are copied as they lie in memory.
static_assert(std::endian::native == std::endian::little, "the transport assumes a little-endian host");

// Without a peer the address is all zero until Recv or the owner fills it in.
CNetBuf::CNetBuf(CNetDriver* driver, sockaddr_in* peer) : m_driver(driver) {
  if (peer)
    std::memcpy(&m_addr, peer, sizeof(m_addr));
  else
    std::memset(&m_addr, 0, sizeof(m_addr));
  m_data[0] = 0;
}

// The new buffer belongs to the caller, who must delete it.
CNetBuf* CNetBuf::Clone() { return new CNetBuf(m_driver, &m_addr); }

// Positions are not checked here; Read and Write refuse a negative or too large one when it is
// used. Mode 2 counts back from the end of the block: offset 0 gives 999.
static int MovePos(int& pos, int offset, int mode) {
  switch (mode) {
    case 0:
      pos = offset;
      return pos;
    case 1:
      pos += offset;
      return pos;
    case 2:
      pos = CNetBuf::SIZE - 1 - offset;
      return pos;
    default:
      return -1;
  }
}

int CNetBuf::SetReadingPos(int offset, int mode) { return MovePos(m_read_pos, offset, mode); }
int CNetBuf::SetWritingPos(int offset, int mode) { return MovePos(m_write_pos, offset, mode); }

int CNetBuf::GetAvailable(bool reading) {
  // A reading position outside the payload gives 0, not a negative count.
  if (reading) return m_read_pos >= 0 && m_read_pos < m_length ? m_length - m_read_pos : 0;
  return SIZE - m_write_pos;
}

int CNetBuf::SetChannel(int c) {
  if (c < 0 || c > 255) return -1;
  m_channel = c;
  m_data[0] = static_cast<BYTE>(c);
  return c;
}

int CNetBuf::Read(void* dst, int len) {
  if (len < 0 || m_read_pos < 0) return -1;
  // The 1 is the channel byte. From position 0, 998 bytes pass (999 < 1000) and 999 are refused. A
  // refused read copies nothing and leaves the position alone.
  if (m_read_pos + len + 1 >= SIZE) return -1;
  if (m_read_pos + len > m_length) return -1;
  if (len) std::memcpy(dst, m_data + 1 + m_read_pos, static_cast<std::size_t>(len));
  m_read_pos += len;
  return len;
}

int CNetBuf::Write(const void* src, int len) {
  if (len < 0 || m_write_pos < 0) return -1;
  if (m_write_pos + len + 1 >= SIZE) return -1;
  if (len) std::memcpy(m_data + 1 + m_write_pos, src, static_cast<std::size_t>(len));
  m_write_pos += len;
  // The length only grows here, so stepping back to fill in a header does not cut off what was
  // written after it.
  if (m_write_pos > m_length) m_length = m_write_pos;
  return len;
}

int CNetBuf::WriteString(const char* s) {
  if (!s) return -1;
  return Write(s, static_cast<int>(std::strlen(s)) + 1);
}

int CNetBuf::ReadString(char* dst, int capacity) {
  int stored = 0;
  for (;;) {
    BYTE c;
    if (Read(&c, 1) < 0 || c == 0) break;
    // One place is kept for the NUL: with capacity 4, "abcdef" stores "abc" but all 7 bytes are
    // consumed.
    if (stored + 1 < capacity) dst[stored++] = static_cast<char>(c);
  }
  if (capacity > 0) dst[stored] = 0;
  return stored;
}

int CNetBuf::Send() {
  int length = m_write_pos + 1;
  // Rewound before the driver is tried, so a failed send also leaves the buffer ready for new
  // content. Broadcast rewinds only on success.
  m_write_pos = 0;
  if (!m_driver) return -1;
  if (m_driver->SendTo(length, m_data, &m_addr) == -1) return -1;
  return length;
}

int CNetBuf::Broadcast() {
  if (!m_driver) return -1;
  if (m_driver->Broadcast(m_write_pos + 1, m_data, &m_addr) == -1) return -1;
  m_write_pos = 0;
  return 1;
}

int CNetBuf::Recv() {
  m_data[0] = 0;
  // Cleared first, so that after a failure or a driver event no bytes of the previous datagram can
  // be read.
  m_length = 0;
  if (!m_driver) return -1;
  int length = SIZE;
  int r = m_driver->RecvFrom(&length, m_data, &m_addr);
  if (r == -1 || r >= NET_EVENT_BASE) return r;
  m_read_pos = 0;
  if (length < 1) return length;
  if (length > SIZE) length = SIZE;
  m_channel = m_data[0];
  // The channel byte is not payload: a datagram of 20 bytes leaves 19 to read.
  m_length = length - 1;
  return length;
}

const char* ToString(sockaddr_in* a) {
  thread_local char text[32];
  if (!a) return nullptr;
  if (a->sin_family == NET_FAMILY_INET) {
    // The address lies in network order, so its bytes in memory are already in the order they are
    // printed; only the port needs swapping.
    const BYTE* o = reinterpret_cast<const BYTE*>(&a->sin_addr);
    std::snprintf(text, sizeof(text), "%d.%d.%d.%d:%d", o[0], o[1], o[2], o[3], ntohs(a->sin_port));
    return text;
  }
  if (a->sin_family == NET_FAMILY_LOCAL) {
    // A loopback port is printed as stored, without the byte swap of the internet form.
    std::snprintf(text, sizeof(text), "LOCAL:%d", a->sin_port);
    return text;
  }
  return nullptr;
}

int GetAddrFromString(const char* text, sockaddr_in* a) {
  if (!text || !a || a->sin_family != NET_FAMILY_INET) return -1;
  int o[4];
  int port;
  // All five numbers must be present, so an address without a port is refused. Parsing into locals
  // keeps the caller's address unchanged on failure.
  if (std::sscanf(text, "%d.%d.%d.%d:%d", &o[0], &o[1], &o[2], &o[3], &port) != 5) return -1;
  BYTE* dst = reinterpret_cast<BYTE*>(&a->sin_addr);
  for (int i = 0; i < 4; ++i) dst[i] = static_cast<BYTE>(o[i] & 0xff);
  a->sin_port = htons(static_cast<WORD>(port));
  return 1;
}

bool CompareAddr(sockaddr_in* a, sockaddr_in* b) {
  if (a->sin_family != b->sin_family) return false;
  // Loopback endpoints are told apart by port alone, so their host address is not looked at.
  if (a->sin_family == NET_FAMILY_LOCAL) return a->sin_port == b->sin_port;
  return a->sin_addr.s_addr == b->sin_addr.s_addr;
}

bool CompareAddrAndPort(sockaddr_in* a, sockaddr_in* b) { return CompareAddr(a, b) && a->sin_port == b->sin_port; }

// Returns string literals, which must not be freed; a code without a case still gives a text, not
// null.
const char* NetErrorText(int error) {
  switch (error) {
    case NET_ERR_NONE:
      return "no error";
    case NET_ERR_SHORT_HEADER:
      return "short header";
    case NET_ERR_BAD_FLAGS:
      return "bad flags";
    case NET_ERR_BAD_ACK:
      return "acknowledge out of window";
    case NET_ERR_NO_END:
      return "missing end byte";
    case NET_ERR_BAD_PORT:
      return "unknown port";
    case NET_ERR_PORT_CLOSED:
      return "port not open";
    case NET_ERR_BAD_LENGTH:
      return "length past the end";
    case NET_ERR_BAD_BASE:
      return "base index out of range";
    case NET_ERR_REFUSED:
      return "record refused";
    case NET_ERR_OVERSIZE:
      return "datagram too large";
    case NET_ERR_BAD_SEQ:
      return "sequence too far ahead";
    default:
      return "unknown error";
  }
}
