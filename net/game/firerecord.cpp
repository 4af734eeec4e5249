#include "net/game/firerecord.h"

#include <cstring>

#include "net/transport/netbuf.h"

int NET_FireDataSize(int kind) {
  switch (kind) {
    case 1: case 4: case 9: case 10: case 11: case 17: case 18: case 19: case 60:
      return 12;  // a position or direction
    case 2:
      return -1;  // a count and that many targets
    case 5: case 50:
      return 1;
    case 6: case 8: case 48: case 51: case 52: case 53: case 55: case 58: case 59: case 61: case 63:
      return 0;
    case 49:
      return 24;  // two positions
    case 56: case 57: case 62:
      return 13;  // a byte and a position
    default:
      return -2;
  }
}

bool NET_IsFireKind(int kind) { return NET_FireDataSize(kind) != -2; }

int SFireRecord::Write(CNetBuf* buf) const {
  int data = byFire == NONE ? 0 : nLength;
  int n = 2 + data;
  if (buf->GetAvailable(false) < n) return -1;
  buf->WriteByte(static_cast<BYTE>(data + 1));
  buf->WriteByte(byFire);
  if (data) buf->Write(abyData, data);
  return n;
}

int SFireRecord::Read(CNetBuf* buf) {
  BYTE length = 0, fire = NONE;
  if (buf->GetAvailable(true) < 2) return -1;
  buf->ReadByte(&length);
  buf->ReadByte(&fire);
  if (length == 0) return -1;
  int data = length - 1;
  if (fire == NONE) {
    // Nothing fired: the record carries no data.
    if (data != 0) return -1;
    Clear();
    return 2;
  }
  // The length byte reaches 255; the record holds 32 bytes.
  if (data > MAX_DATA || buf->GetAvailable(true) < data) return -1;
  BYTE bytes[MAX_DATA];
  if (data) buf->Read(bytes, data);
  int kind = fire & 63;
  int size = NET_FireDataSize(kind);
  if (size == -2) return -1;
  if (size == -1) {
    if (data < 1 || bytes[0] > MAX_MISSILES || data != 1 + bytes[0]) return -1;
  } else if (data != size) {
    return -1;
  }
  byFire = fire;
  nLength = data;
  std::memcpy(abyData, bytes, static_cast<std::size_t>(data));
  return 2 + data;
}
