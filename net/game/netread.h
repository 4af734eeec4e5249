// Checked reading of game messages from a reliable port: every read says
// whether the bytes were there, so a handler can refuse a message that ends
// early or names something out of range instead of using stale values.
#pragma once

#include "net/transport/netdata.h"

// Reads one NUL-terminated text into dst (capacity bytes, always
// terminated; a longer text is cut, its remaining bytes skipped). The
// number of characters stored, or -1 when the message ends before the NUL.
int NetReadText(CNetReliable* port, char* dst, int capacity);
template <int N>
int NetReadText(CNetReliable* port, char (&dst)[N]) {
  return NetReadText(port, dst, N);
}
// Reads exactly len bytes; 1, or -1 when fewer remain.
inline int NetReadExact(CNetReliable* port, void* dst, int len) {
  if (len < 0 || port->GetReadAvailable() < len) return -1;
  return port->Read(dst, len) < 0 ? -1 : 1;
}
template <typename T>
int NetReadValue(CNetReliable* port, T* value) {
  return NetReadExact(port, value, static_cast<int>(sizeof(T)));
}

// Copies src into dst (size bytes), cut and always terminated.
void NetCopyText(char* dst, int size, const char* src);
template <int N>
void NetCopyText(char (&dst)[N], const char* src) {
  NetCopyText(dst, N, src);
}

// One game message built whole before it goes into a port, so that a
// message that does not fit is left out entirely rather than cut.
class CNetMsgOut {
 public:
  CNetMsgOut& Byte(BYTE v) { return Raw(&v, 1); }
  CNetMsgOut& Short(short v) { return Raw(&v, 2); }
  CNetMsgOut& Int(int v) { return Raw(&v, 4); }
  CNetMsgOut& Dword(DWORD v) { return Raw(&v, 4); }
  CNetMsgOut& Text(const char* s);
  CNetMsgOut& Raw(const void* data, int len);
  // Appends the message to the port's open message; 1, or -1 (nothing
  // written) when it is too long.
  int To(CNetReliable* port) const;

 private:
  BYTE m_data[SNetMsgBuf::SIZE];
  int m_len = 0;
  bool m_overflow = false;
};
