// A weapon port: one fired weapon of a slot, from the server to the other
// clients. Short ports carry instant weapons for one frame, long ports the
// lasting ones until their projectiles end. The record holds the fire byte
// and up to 8 sub-objects (projectiles, bullets or placed objects), each
// with the fields its kind uses.
#pragma once

#include "platform/system/types.h"
#include "net/transport/netdata.h"

// Sub-object flag bits.
constexpr BYTE WPN_POS_SHORT = 0x01;  // 3 shorts, value x 10
constexpr BYTE WPN_POS_FLOAT = 0x02;
constexpr BYTE WPN_VEL_CHAR = 0x04;  // 3 signed bytes, value x 100
constexpr BYTE WPN_VEL_FLOAT = 0x08;
constexpr BYTE WPN_BYTE = 0x10;
constexpr BYTE WPN_FINISHED = 0x20;
constexpr BYTE WPN_BYTE2 = 0x40;
constexpr BYTE WPN_ON_CHARACTER = 0x80;
// Header bits.
constexpr BYTE WPN_HDR_FIRE = 0x01;
constexpr BYTE WPN_HDR_FULL = 0x02;

struct SWeaponSub {
  BYTE byFlags;
  BYTE byByte;  // for missiles the target slot
  float afPosition[3];
  float afVelocity[3];
  void* pObject;  // the engine object it follows; local, never sent
  BYTE byByte2;
};

class CA_Weapon : public CNetUnreliable {
 public:
  static constexpr int MAX_SUBS = 8;

  CA_Weapon() : CNetUnreliable(0) {}
  CNetData* Clone() override { return new CA_Weapon; }
  int CopyFrom(CNetUnreliable* other) override;
  int Write(CNetBuf* buf, CNetUnreliable* base, int room, CNetClient* client) override;
  // Bytes read; -1 (port unchanged) for a record that ends early, counts
  // more sub-objects than the port holds (the count field reaches 63), or
  // names an unknown weapon kind.
  int Read(CNetBuf* buf, CNetUnreliable* base, CNetClient* client) override;
  // Position and velocity of each sub-object between two copies.
  int Interp(float t, CNetUnreliable* from, CNetUnreliable* to, CNetDataPort* slot) override;

  // A new sub-object at the position (a bullet of this frame); false, and
  // nothing recorded, when the port's 8 are used.
  bool AddSub(const float* position);
  // Resets the record for a new weapon of the fire byte.
  void Start(BYTE fire);

  BYTE m_byHeader = 0;
  BYTE m_byFire = 255;
  BYTE m_byCount = 0;
  BYTE m_byHeaderMask = 0xFD;
  BYTE m_byFieldMask = 0xE0;
  SWeaponSub m_aSubs[MAX_SUBS] = {};
  int m_nCountdown = 0;
};
