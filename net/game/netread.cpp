/*
 * Moves text and raw values between game messages and fixed buffers, bounding each copy and
 * reporting a message that ends early or grows too long.
 */
#include "net/game/netread.h"

#include <cstring>

int NetReadText(CNetReliable* port, char* dst, int capacity) {
  int stored = 0;
  for (;;) {
    BYTE c;
    if (NetReadValue(port, &c) < 0) {
      if (capacity > 0) dst[0] = '\0';
      return -1;
    }
    if (c == 0) break;
    // Bytes past the capacity are still read but not stored, so the port stands behind the NUL for
    // the next field.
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

CNetMsgOut& CNetMsgOut::Raw(const void* data, int len) {
  if (len < 0 || m_len + len > CNetReliable::MAX_MESSAGE) {
    // Once set, the flag is not cleared, so To refuses the message even if later, shorter parts
    // fit.
    m_overflow = true;
    return *this;
  }
  std::memcpy(m_data + m_len, data, len);
  m_len += len;
  return *this;
}

CNetMsgOut& CNetMsgOut::Text(const char* s) {
  if (!s) s = "";
  return Raw(s, static_cast<int>(std::strlen(s)) + 1);
}

int CNetMsgOut::To(CNetReliable* port) const {
  if (m_overflow) return -1;
  return port->Write(m_data, m_len) < 0 ? -1 : 1;
}
