#include "net/game/netread.h"

int NetReadText(CNetReliable* port, char* dst, int capacity) {
  int stored = 0;
  for (;;) {
    BYTE c;
    if (NetReadValue(port, &c) < 0) {
      if (capacity > 0) dst[0] = '\0';
      return -1;
    }
    if (c == 0) break;
    if (stored < capacity - 1) dst[stored++] = static_cast<char>(c);
  }
  if (capacity > 0) dst[stored] = '\0';
  return stored;
}

void NetCopyText(char* dst, int size, const char* src) {
  if (size <= 0) return;
  int n = 0;
  if (src)
    for (; n < size - 1 && src[n]; ++n) dst[n] = src[n];
  dst[n] = 0;
}
