// One datagram of the transport: a channel byte and up to 998 payload bytes,
// bound to a driver and to one peer address, read and written as
// little-endian values. Also the text forms of socket addresses.
#pragma once

#include <netinet/in.h>

#include <cstddef>

#include "net/transport/netdefs.h"

class CNetDriver;

class CNetBuf {
 public:
  static constexpr int SIZE = 1000;

  CNetBuf(CNetDriver* driver, sockaddr_in* peer);
  ~CNetBuf() = default;

  // A new buffer on the same driver and peer (contents are not copied).
  CNetBuf* Clone();

  // mode 0 sets, 1 adds, 2 sets SIZE - 1 - offset; other modes give -1.
  int SetReadingPos(int offset, int mode);
  int SetWritingPos(int offset, int mode);
  // Bytes left to read (reading) or room left to write.
  int GetAvailable(bool reading);
  int SetChannel(int c);
  int GetChannel() { return m_channel; }

  int Read(void* dst, int len);
  int Write(const void* src, int len);

  int ReadByte(BYTE* v) { return Read(v, 1); }
  int ReadChar(char* v) { return Read(v, 1); }
  int ReadWord(WORD* v) { return Read(v, 2); }
  int ReadShort(short* v) { return Read(v, 2); }
  int ReadDword(DWORD* v) { return Read(v, 4); }
  int ReadInt(int* v) { return Read(v, 4); }
  int ReadFloag(float* v) { return Read(v, 4); }
  int WriteByte(BYTE v) { return Write(&v, 1); }
  int WriteChar(char v) { return Write(&v, 1); }
  int WriteWord(WORD v) { return Write(&v, 2); }
  int WriteShort(short v) { return Write(&v, 2); }
  int WriteDword(DWORD v) { return Write(&v, 4); }
  int WriteInt(int v) { return Write(&v, 4); }
  int WriteFloat(float v) { return Write(&v, 4); }

  // Writes s and its NUL in one piece; -1 (nothing written) when it does not fit.
  int WriteString(const char* s);
  // Reads up to and including a NUL (or to the end of the datagram). At most
  // capacity - 1 characters are stored and dst is always terminated; the
  // bytes beyond are consumed all the same so later reads stay in step.
  // Returns the number of characters stored.
  int ReadString(char* dst, int capacity);
  template <std::size_t N>
  int ReadString(char (&dst)[N]) {
    return ReadString(dst, static_cast<int>(N));
  }

  // Sends channel byte and payload to the peer; the writing position
  // returns to 0. -1 on a driver failure, else the datagram length.
  int Send();
  // Sends to the peer address as a broadcast; 1, or -1 (position kept).
  int Broadcast();
  // Receives one datagram: -1, a driver event (>= 10000), 0 for nothing
  // waiting, else the datagram length with channel byte. The sender's
  // address is in the peer address afterwards.
  int Recv();

  sockaddr_in* GetAddr() { return &m_addr; }
  CNetDriver* GetDriver() { return m_driver; }
  BYTE* GetData() { return m_data; }

  CNetDriver* m_driver;
  sockaddr_in m_addr;
  BYTE m_data[SIZE];
  int m_read_pos = 0;
  int m_write_pos = 0;
  int m_channel = 0;
  // Payload bytes that may be read: what the last Recv brought, extended by
  // writes, so that a datagram is never read past its received end.
  int m_length = 0;
};

static_assert(sizeof(sockaddr_in) == 16, "socket addresses are 16 bytes");

// "%d.%d.%d.%d:%d" for family 2, "LOCAL:%d" for family 23, null otherwise.
// The text lives in one buffer per thread, overwritten by the next call.
const char* ToString(sockaddr_in* a);
// Parses "%d.%d.%d.%d:%d" into a family-2 address the caller prepared;
// 1, or -1 when the text does not have that form (address unchanged).
int GetAddrFromString(const char* text, sockaddr_in* a);
// Same family and, for loopback endpoints the port, for internet addresses
// the host address (ports are not compared).
bool CompareAddr(sockaddr_in* a, sockaddr_in* b);
// Same family, same port and, for internet addresses, same host address:
// the identity of one peer socket.
bool CompareAddrAndPort(sockaddr_in* a, sockaddr_in* b);
