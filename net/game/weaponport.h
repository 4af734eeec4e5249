// A weapon port: one fired weapon of a slot, from the server to the other
// clients. Short ports carry instant weapons for one frame, long ports the
// lasting ones until their projectiles end. The record holds the fire byte
// and up to 8 sub-objects (projectiles, bullets or placed objects), each
// with the fields its kind uses.
#pragma once

#include "platform/system/types.h"
#include "net/transport/netdata.h"
#include "net/game/weaponkind.h"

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

struct CHARACTER;

// The kinds whose projectiles, placed objects or effects the weapon ports
// follow one by one until they end: missiles, grenades, rockets and every
// lasting equipment kind (the objects a repair station, time bomb,
// barricade, mine or web places; the effect an M.D. field, cooler,
// stealth, E.M.P., kamikaze, booster or lightning runs). The hold laser
// keeps its port for its latency instead.
inline bool NET_IsTrackedKind(int kind) {
  switch (kind) {
    case WEAPON_KIND_MISSILE: case WEAPON_KIND_GRENADE: case WEAPON_KIND_ROCKET:
    case WEAPON_KIND_MD_FIELD: case WEAPON_KIND_REPAIR_STATION: case WEAPON_KIND_TIME_BOMB:
    case WEAPON_KIND_BARRICADE: case WEAPON_KIND_MINE: case WEAPON_KIND_COOLER: case WEAPON_KIND_STEALTH:
    case WEAPON_KIND_EMP: case WEAPON_KIND_KAMIKAZE: case WEAPON_KIND_BOOSTER: case WEAPON_KIND_WEB:
    case WEAPON_KIND_LIGHTNING:
      return true;
    default:
      return false;
  }
}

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

// The server's weapon port: created by ParseWeapon for one fire, it
// follows the weapon until its record has gone out and the weapon ends.
class CS_Weapon : public CA_Weapon {
 public:
  CNetData* Clone() override { return new CS_Weapon; }
  // Per-client write counts of the new generation start again.
  int Created() override;
  // Other pass: follows the projectiles of a tracked kind, or counts the
  // hold laser's latency down; at its end every sub-object is finished
  // and the port is released after its next snapshot.
  int Update(bool interpolating) override;
  // The projectiles (placed objects, effects) of a tracked kind fired by the character:
  // each bound sub-object takes its projectile's position (and for
  // grenades, scaled by 0.1, and rockets its velocity); one whose projectile has ended is
  // finished (on a character: bit 7 and that slot in its byte) and unbound,
  // as is one bound to nothing. When all are finished the port's life
  // becomes -2.
  void Follow(CHARACTER* character);
  // s_priority_weapon + the client's highest weapon write count - this
  // port's, + 1 when its final state goes out in this round.
  int GetPriority(CNetClient* client) override;
  int Write(CNetBuf* buf, CNetUnreliable* base, int room, CNetClient* client) override;
};

// A client's copy of another slot's weapon port: replays the weapon once
// on its copy of the character.
class CC_Weapon : public CA_Weapon {
 public:
  CNetData* Clone() override { return new CC_Weapon; }
  int Created() override;
  // Interpolating pass, once the slot has a character: bullets go into the
  // character's queue, instant weapons fire once, lasting ones fire on the
  // first update (again next frame when refused) and the port is released
  // when the server reports them finished. The local projectiles of a
  // tracked kind take the server's positions each frame and end when their
  // sub-object is finished.
  int Update(bool interpolating) override;
  int UpdateHeldLaser(CHARACTER* c, int count);

  BYTE m_byNotReplayed = 1;
  BYTE m_byBulletsTaken = 0;
};

// The fire data of a record put into a weapon port's sub-objects by kind,
// and taken back out on the client; the bytes taken (-1 when the port's
// record cannot give the kind's data).
struct SFireRecord;
void NET_PutFireData(CA_Weapon* port, const SFireRecord& fire);
int NET_GetFireData(const CA_Weapon* port, BYTE* data, int size);
