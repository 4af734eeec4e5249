// The fire record a client adds to its character record when a weapon of
// its character fires: the fire byte (the weapon's index among the
// character's weapons of its kind x 64 + the kind) and the kind's data.
// On the wire: a length byte (the fire byte and the data), the fire byte,
// then the data when the fire byte is not NONE.
#pragma once

#include "net/game/weaponkind.h"
#include "platform/system/types.h"

class CNetBuf;

struct SFireRecord {
  static constexpr BYTE NONE = 255;
  static constexpr int MAX_DATA = 32;
  // A missile salvo's targets must fit the weapon port's sub-objects.
  static constexpr int MAX_MISSILES = 8;

  BYTE byFire = NONE;
  BYTE abyData[MAX_DATA] = {};
  int nLength = 0;

  void Clear() {
    byFire = NONE;
    nLength = 0;
  }
  bool Pending() const { return byFire != NONE; }
  int Kind() const { return byFire & 63; }
  int Index() const { return byFire >> 6; }
  // Bytes written; -1 (nothing written) when the buffer has no room.
  int Write(CNetBuf* buf) const;
  // Bytes read; -1 (record unchanged) when the record is malformed: it ends
  // early, its length byte is 0, its data would not fit the 32 bytes, its
  // kind is unknown, or its data is not the size the kind carries (for a
  // missile salvo: a count of at most 8 and that many targets).
  int Read(CNetBuf* buf);
};

// The data a fire carries, by kind, named by its size in bytes (a missile
// salvo's size depends on its count).
enum EFireData : int {
  FIRE_DATA_UNKNOWN = -2,        // no such fire kind
  FIRE_DATA_MISSILES = -1,       // a count and that many target slots
  FIRE_DATA_NONE = 0,            // nothing
  FIRE_DATA_BYTE = 1,            // a motion or a count of presses
  FIRE_DATA_POINT = 12,          // a position or direction
  FIRE_DATA_BYTE_AND_POINT = 13, // a value and a position or direction
  FIRE_DATA_TWO_POINTS = 24,     // two positions
};

// The weapon kinds a fire record may name.
bool NET_IsFireKind(int kind);
// The kinds resolved in the frame they fire (laser, blade, teleport,
// extension, charge): their weapon port lives one round, and a copy that
// replays one lets its port go at once.
bool NET_IsInstantKind(int kind);
// The bytes of data a fire of the kind carries (its EFireData): for missiles
// (whose size depends on the count) -1; for an unknown kind -2.
int NET_FireDataSize(int kind);
