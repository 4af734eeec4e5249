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
