/*
 * Packs one weapon fire into a network buffer and unpacks it again, with one table of data sizes
 * by kind as the measure of a well-formed record. Write() sends the record as it stands, while
 * Read() checks length, kind and size against that table before it changes the object.
 */
#include "net/game/firerecord.h"

#include <cstring>

#include "net/transport/netbuf.h"

// Missiles answer -1, so callers compare with FIRE_DATA_UNKNOWN and do not test for a negative
// size. Read() refuses a kind that has no case here.
int NET_FireDataSize(int kind) {
  switch (kind) {
    case WEAPON_KIND_GUN: case WEAPON_KIND_LASER: case WEAPON_KIND_HOLD_LASER: case WEAPON_KIND_ROCKET:
    case WEAPON_KIND_SHOT_OBJECT: case WEAPON_KIND_MACHINE_GUN: case WEAPON_KIND_BOUNDING_OBJ:
    case WEAPON_KIND_HEAVY_GUN: case WEAPON_KIND_WEB:
      return FIRE_DATA_POINT;
    case WEAPON_KIND_MISSILE:
      return FIRE_DATA_MISSILES;
    case WEAPON_KIND_BLADE: case WEAPON_KIND_TIME_BOMB:
      return FIRE_DATA_BYTE;
    case WEAPON_KIND_FLAME: case WEAPON_KIND_GRENADE: case WEAPON_KIND_MD_FIELD: case WEAPON_KIND_BARRICADE:
    case WEAPON_KIND_MINE: case WEAPON_KIND_COOLER: case WEAPON_KIND_STEALTH: case WEAPON_KIND_KAMIKAZE:
    case WEAPON_KIND_BOOSTER: case WEAPON_KIND_EXTENSION: case WEAPON_KIND_LIGHTNING:
      return FIRE_DATA_NONE;
    case WEAPON_KIND_REPAIR_STATION:
      return FIRE_DATA_TWO_POINTS;
    case WEAPON_KIND_EMP: case WEAPON_KIND_TELEPORT: case WEAPON_KIND_CHARGE:
      return FIRE_DATA_BYTE_AND_POINT;
    default:
      return FIRE_DATA_UNKNOWN;
  }
}

bool NET_IsFireKind(int kind) { return NET_FireDataSize(kind) != FIRE_DATA_UNKNOWN; }

bool NET_IsInstantKind(int kind) {
  return kind == WEAPON_KIND_LASER || kind == WEAPON_KIND_BLADE || kind == WEAPON_KIND_TELEPORT ||
         kind == WEAPON_KIND_EXTENSION || kind == WEAPON_KIND_CHARGE;
}

int SFireRecord::Write(CNetBuf* buf) const {
  int data = byFire == NONE ? 0 : nLength;
  // The length and fire bytes, then the data: a 12-byte point makes n 14 and the length byte 13.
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
  // Read into a local first, so a refusal below leaves the record unchanged; the buffer's bytes
  // stay consumed.
  BYTE bytes[MAX_DATA];
  if (data) buf->Read(bytes, data);
  // The low six bits are the kind: 133 is index 2, kind 5.
  int kind = fire & 63;
  int size = NET_FireDataSize(kind);
  if (size == FIRE_DATA_UNKNOWN) return -1;
  if (size == FIRE_DATA_MISSILES) {
    // The count byte must exist before it is read; a count of 3 needs data to be 4.
    if (data < 1 || bytes[0] > MAX_MISSILES || data != 1 + bytes[0]) return -1;
  } else if (data != size) {
    return -1;
  }
  byFire = fire;
  nLength = data;
  std::memcpy(abyData, bytes, static_cast<std::size_t>(data));
  return 2 + data;
}
