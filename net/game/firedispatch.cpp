#include "net/game/firedispatch.h"

#include <cmath>
#include <cstring>

#include "net/game/ccmanager.h"
#include "net/game/chrport.h"
#include "net/game/chrservices.h"
#include "net/game/csmanager.h"
#include "net/game/firerecord.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings_access.h"
#include "net/game/portmap.h"
#include "net/game/weaponport.h"

namespace {

// The list a kind is kept in: 1 the character's equipment list (the blade
// and the special equipment), 0 its gun list.
int GetWeaponType(int kind) {
  return kind == WEAPON_KIND_BLADE || (kind >= WEAPON_KIND_MD_FIELD && kind <= WEAPON_KIND_LIGHTNING) ? 1 : 0;
}

// Kinds whose port lives one round: the bullets and the instant weapons.
bool IsShortKind(int kind) { return NET_IsBulletKind(kind) || NET_IsInstantKind(kind); }

// Walks the character's handlers of the kind in lookup order; stops when
// visit returns true and gives that handler's index.
template <typename Visit>
int ForEachHandler(CHARACTER* character, int kind, Visit visit) {
  if (!character) return -1;
  int first = GetWeaponType(kind);
  int n = 0;
  for (int list : {first, 1 - first})
    for (int i = 0;; ++i) {
      CWeaponHandler* h = GetNetCharacterHandler(character, list, i);
      if (!h) break;
      if (GetNetWeaponKind(h) != kind) continue;
      if (visit(h, n)) return n;
      ++n;
    }
  return -1;
}

CA_Weapon* WeaponPort(int slot, int kind, int index) {
  CNetDataPort* p = server_manager ? server_manager->GetPort(NET_GetPortID(slot, kind, index)) : nullptr;
  return p ? static_cast<CA_Weapon*>(p->m_object) : nullptr;
}

// The short port of the key (index x 64 + kind) made this round, else a
// free one made for it; null when all three are busy.
CA_Weapon* GetShortWeapon(int slot, BYTE key) {
  for (int i = 0; i < NET_SHORT_WEAPON_PORTS; ++i) {
    CA_Weapon* w = WeaponPort(slot, 2, i);
    if (w && w->m_created && w->m_byFire == key) return w;
  }
  for (int i = 0; i < NET_SHORT_WEAPON_PORTS; ++i) {
    CA_Weapon* w = WeaponPort(slot, 2, i);
    if (w && !w->m_created) {
      server_manager->InitPort(w, -2);
      w->Start(key);
      return w;
    }
  }
  return nullptr;
}

// The next free long port after the slot's cursor; null when all 15 are
// busy.
CA_Weapon* GetNextLongWeapon(CS_Character* port, int slot, BYTE key) {
  for (int k = 1; k <= NET_LONG_WEAPON_PORTS; ++k) {
    int index = (port->m_byNextLong + k) % NET_LONG_WEAPON_PORTS;
    CA_Weapon* w = WeaponPort(slot, 3, index);
    if (w && !w->m_created) {
      server_manager->InitPort(w, -1);
      w->Start(key);
      port->m_byNextLong = static_cast<BYTE>(index);
      return w;
    }
  }
  return nullptr;
}

// A hold laser still held keeps its port.
CA_Weapon* HeldLaser(int slot, BYTE key) {
  for (int i = 0; i < NET_LONG_WEAPON_PORTS; ++i) {
    CA_Weapon* w = WeaponPort(slot, 3, i);
    if (w && w->m_created && w->m_byFire == key && w->m_nCountdown > 0) return w;
  }
  return nullptr;
}

void DropSlot(int slot) {
  if (CS_Player* player = server_manager ? server_manager->GetPlayer(slot) : nullptr) server_manager->DropClient(player);
}

void PutPoint(BYTE* at, const float* point) {
  if (point)
    std::memcpy(at, point, 12);
  else
    std::memset(at, 0, 12);
}

}  // namespace

CWeaponHandler* GetWeaponHandler(CHARACTER* character, int kind, int n) {
  CWeaponHandler* found = nullptr;
  ForEachHandler(character, kind, [&](CWeaponHandler* h, int i) {
    if (i != n) return false;
    found = h;
    return true;
  });
  return found;
}

int GetWeaponIndex(CHARACTER* character, CWeaponHandler* handler) {
  if (!handler) return -1;
  return ForEachHandler(character, GetNetWeaponKind(handler), [&](CWeaponHandler* h, int) { return h == handler; });
}

// ------------------------------------------------------ fire by kind

namespace {

// Binds the projectiles a fire made (those after the newest one held before
// it, at most want of them) to the port's sub-objects, oldest first.
void BindShots(CA_Weapon* port, CWeaponHandler* h, void* before, int want) {
  if (want > CA_Weapon::MAX_SUBS) want = CA_Weapon::MAX_SUBS;
  void* made[CA_Weapon::MAX_SUBS];
  int n = 0;
  for (void* shot; n < want && (shot = GetNetWeaponShot(h, n)) && shot != before;) made[n++] = shot;
  for (int i = 0; i < CA_Weapon::MAX_SUBS; ++i) port->m_aSubs[i].pObject = i < n ? made[n - 1 - i] : nullptr;
}

// A point or direction of a fire record; false when it is not a number.
bool ReadPoint(const BYTE* data, float* out) {
  std::memcpy(out, data, 12);
  return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

// Reads the kind's arguments from its record's data and fires the handler
// with them: -1 when the data does not fit the kind or the handler refused.
int FireWithData(CWeaponHandler* h, int kind, const BYTE* data, int length) {
  int size = NET_FireDataSize(kind);
  if (size == FIRE_DATA_UNKNOWN || (size >= 0 && length != size)) return -1;
  switch (kind) {
    case WEAPON_KIND_GUN: case WEAPON_KIND_LASER: case WEAPON_KIND_HOLD_LASER: case WEAPON_KIND_ROCKET:
    case WEAPON_KIND_SHOT_OBJECT: case WEAPON_KIND_MACHINE_GUN: case WEAPON_KIND_BOUNDING_OBJ:
    case WEAPON_KIND_HEAVY_GUN: case WEAPON_KIND_WEB: {
      SFireAt fire;
      return ReadPoint(data, fire.afPoint) ? FireNetWeaponHandler(h, fire) : -1;
    }
    case WEAPON_KIND_MISSILE: {
      // A count and that many target slots.
      if (length < 1 || data[0] != length - 1 || data[0] > SFireRecord::MAX_MISSILES) return -1;
      SFireSalvo fire = {data[0], {}};
      std::memcpy(fire.abyTargets, data + 1, data[0]);
      return FireNetWeaponHandler(h, fire);
    }
    case WEAPON_KIND_BLADE: case WEAPON_KIND_TIME_BOMB:
      return FireNetWeaponHandler(h, SFireValue{data[0]});
    case WEAPON_KIND_FLAME: case WEAPON_KIND_GRENADE:
      return FireNetWeaponHandler(h, SFireBare{});
    case WEAPON_KIND_REPAIR_STATION: {
      SFireFromTo fire;
      return ReadPoint(data, fire.afStart) && ReadPoint(data + 12, fire.afDirection) ? FireNetWeaponHandler(h, fire)
                                                                                      : -1;
    }
    case WEAPON_KIND_EMP: {
      // The used count the client sent stays with the record.
      SFireAt fire;
      return ReadPoint(data + 1, fire.afPoint) ? FireNetWeaponHandler(h, fire) : -1;
    }
    case WEAPON_KIND_TELEPORT: case WEAPON_KIND_CHARGE: {
      SFireValueAt fire = {data[0], {}};
      return ReadPoint(data + 1, fire.afPoint) ? FireNetWeaponHandler(h, fire) : -1;
    }
    default:  // the kinds without data
      return FireNetWeaponHandler(h, SFireValue{0});
  }
}

// The fire every kind shares: the handler, the server's heat test (which
// the flame and the blade skip), then the handler's fire action; for the
// kinds a port follows, the projectiles it made are bound to the port.
int FireKind(CHARACTER* character, int kind, int index, const BYTE* data, int length, CA_Weapon* port) {
  CWeaponHandler* h = GetWeaponHandler(character, kind, index);
  if (!h) return -1;
  if (bServerSystem && kind != WEAPON_KIND_BLADE && kind != WEAPON_KIND_FLAME &&
      IsNetCharacterOverheated(character))
    return -1;
  bool bind = port && NET_IsTrackedKind(kind);
  void* before = bind ? GetNetWeaponShot(h, 0) : nullptr;
  int r = FireWithData(h, kind, data, length);
  if (r > 0 && bind) BindShots(port, h, before, kind == WEAPON_KIND_MISSILE ? data[0] : 1);
  return r;
}

}  // namespace

// Every kind a fire record may name with its fire function: one list for
// the functions and the table that looks them up.
#define QUARN_FIRE_KINDS(X)                        \
  X(FireGun, WEAPON_KIND_GUN)                      \
  X(FireMissile, WEAPON_KIND_MISSILE)              \
  X(FireLaser, WEAPON_KIND_LASER)                  \
  X(FireBlade, WEAPON_KIND_BLADE)                  \
  X(FireFlame, WEAPON_KIND_FLAME)                  \
  X(FireGrenade, WEAPON_KIND_GRENADE)              \
  X(FireHoldLaser, WEAPON_KIND_HOLD_LASER)         \
  X(FireRocket, WEAPON_KIND_ROCKET)                \
  X(FireShotObject, WEAPON_KIND_SHOT_OBJECT)       \
  X(FireMachineGun, WEAPON_KIND_MACHINE_GUN)       \
  X(FireBoundingObj, WEAPON_KIND_BOUNDING_OBJ)     \
  X(FireHeavyGun, WEAPON_KIND_HEAVY_GUN)           \
  X(FireMDField, WEAPON_KIND_MD_FIELD)             \
  X(FireRepairStation, WEAPON_KIND_REPAIR_STATION) \
  X(FireTimeBomb, WEAPON_KIND_TIME_BOMB)           \
  X(FireBarricade, WEAPON_KIND_BARRICADE)          \
  X(FireMine, WEAPON_KIND_MINE)                    \
  X(FireCooler, WEAPON_KIND_COOLER)                \
  X(FireStealth, WEAPON_KIND_STEALTH)              \
  X(FireEMP, WEAPON_KIND_EMP)                      \
  X(FireTeleport, WEAPON_KIND_TELEPORT)            \
  X(FireKamikaze, WEAPON_KIND_KAMIKAZE)            \
  X(FireBooster, WEAPON_KIND_BOOSTER)              \
  X(FireWeb, WEAPON_KIND_WEB)                      \
  X(FireExtension, WEAPON_KIND_EXTENSION)          \
  X(FireCharge, WEAPON_KIND_CHARGE)                \
  X(FireLightning, WEAPON_KIND_LIGHTNING)

#define QUARN_FIRE_KIND(name, kind)                                                          \
  int name(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port) { \
    return FireKind(character, kind, index, data, length, port);                             \
  }
QUARN_FIRE_KINDS(QUARN_FIRE_KIND)
#undef QUARN_FIRE_KIND

namespace {

using FireFn = int (*)(CHARACTER*, int, const BYTE*, int, CA_Weapon*);

struct SKindFire {
  int kind;
  FireFn fire;
};

// The fire function of each kind a fire record may name.
#define QUARN_KIND_FIRE(name, kind) {kind, ::name},
constexpr SKindFire kKindFires[] = {QUARN_FIRE_KINDS(QUARN_KIND_FIRE)};
#undef QUARN_KIND_FIRE
#undef QUARN_FIRE_KINDS

FireFn FireOfKind(int kind) {
  for (const SKindFire& k : kKindFires)
    if (k.kind == kind) return k.fire;
  return nullptr;
}

}  // namespace

int NET_FireByRecord(CHARACTER* character, BYTE fire, const BYTE* data, int length, CA_Weapon* port) {
  FireFn fn = FireOfKind(fire & 63);
  return fn ? fn(character, fire >> 6, data, length, port) : -1;
}

int NET_FireBullet(CHARACTER* character, const SBullet& bullet) {
  if (!NET_IsBulletKind(bullet.byKind)) return -1;
  BYTE data[12];
  std::memcpy(data, bullet.afData, sizeof data);
  return FireOfKind(bullet.byKind)(character, bullet.byIndex, data, NET_FireDataSize(bullet.byKind), nullptr);
}

int ParseWeapon(CS_Character* port, int slot, const SFireRecord& fire) {
  int kind = fire.Kind();
  if (!NET_IsFireKind(kind)) return -1;
  CHARACTER* character = port->m_pCharacter;
  if (!character || !server_manager) return 0;
  if (NET_IsBulletKind(kind)) {
    CA_Weapon* w = GetShortWeapon(slot, fire.byFire);
    if (!w) {
      DropSlot(slot);
      return 0;
    }
    float at[3] = {};
    if (fire.nLength == 12) std::memcpy(at, fire.abyData, sizeof at);
    // Eight bullets of one weapon in one round; further ones are ignored
    // here and on every client alike.
    if (!w->AddSub(at)) return 1;
    port->m_Bullets.Push(at, static_cast<BYTE>(kind), static_cast<BYTE>(fire.Index()));
    return 1;
  }
  CA_Weapon* w = nullptr;
  bool renewed = false;
  if (kind == WEAPON_KIND_HOLD_LASER && (w = HeldLaser(slot, fire.byFire))) renewed = true;
  // A teleport's short port is looked up under the extension's kind.
  BYTE key = kind == WEAPON_KIND_TELEPORT ? static_cast<BYTE>((fire.byFire & 0xC0) | WEAPON_KIND_EXTENSION)
                                          : fire.byFire;
  if (!w) w = IsShortKind(kind) ? GetShortWeapon(slot, key) : GetNextLongWeapon(port, slot, fire.byFire);
  if (!w) {
    DropSlot(slot);
    return 0;
  }
  if (NET_FireByRecord(character, fire.byFire, fire.abyData, fire.nLength, w) < 0) {
    if (!renewed) server_manager->ReleasePort(w);
    return 0;
  }
  NET_PutFireData(w, fire);
  // The other machines replay a charge as its booster.
  if (kind == WEAPON_KIND_CHARGE) w->m_byFire = static_cast<BYTE>((fire.byFire & 0xC0) | WEAPON_KIND_BOOSTER);
  if (auto* tracked = NET_IsTrackedKind(kind) ? dynamic_cast<CS_Weapon*>(w) : nullptr)
    tracked->Follow(character);
  else if (kind == WEAPON_KIND_HOLD_LASER)
    w->m_nCountdown = NetVarInt("w_hl_latency", 250);
  return 1;
}

// -------------------------------------------------------------- the request

namespace {

// The port of the handler's owner, a character of this process, with the
// fire byte (index x 64 + kind) of the handler; null when the owner has no
// port here, the handler is the fifth or later of its kind, or its kind
// does not carry data of the type asked for.
CC_Character* PendingFirePort(CWeaponHandler* handler, EFireData type, BYTE* fire) {
  CHARACTER* owner = GetNetWeaponOwner(handler);
  if (!owner || !client_manager) return nullptr;
  CC_Character* port = nullptr;
  for (int slot = 0; slot < 8 && !port; ++slot)
    if (CC_Character* p = Client_GetClientChr(slot))
      if (p->m_created && p->m_pCharacter == owner && client_manager->GetClient(slot)) port = p;
  if (!port) return nullptr;
  int kind = GetNetWeaponKind(handler);
  int index = GetWeaponIndex(owner, handler);
  // The fire byte has two bits for the index.
  if (index < 0 || index > 3 || NET_FireDataSize(kind) != type) return nullptr;
  *fire = static_cast<BYTE>(index * 64 + kind);
  return port;
}

const float* Floats(const __3DCOORD* point) { return reinterpret_cast<const float*>(point); }

}  // namespace

int NET_FirePoint(CWeaponHandler* handler, const __3DCOORD* point) {
  BYTE fire;
  CC_Character* port = PendingFirePort(handler, FIRE_DATA_POINT, &fire);
  if (!port) return -1;
  if ((fire & 63) == WEAPON_KIND_WEB)
    port->FireWeb(fire, Floats(point));
  else
    port->FireGun(fire, Floats(point));
  return 1;
}

int NET_FireMissiles(CWeaponHandler* handler, int count, const unsigned char* targets) {
  BYTE fire;
  CC_Character* port = PendingFirePort(handler, FIRE_DATA_MISSILES, &fire);
  if (!port || count < 1 || count > SFireRecord::MAX_MISSILES || !targets) return -1;
  port->FireMissile(fire, count, targets);
  return 1;
}

int NET_FireByte(CWeaponHandler* handler, unsigned char value) {
  BYTE fire;
  CC_Character* port = PendingFirePort(handler, FIRE_DATA_BYTE, &fire);
  if (!port) return -1;
  if ((fire & 63) == WEAPON_KIND_TIME_BOMB)
    port->FireTimeBomb(fire, value);
  else
    port->FireBlade(fire, value);
  return 1;
}

int NET_FireTwoPoints(CWeaponHandler* handler, const __3DCOORD* start, const __3DCOORD* direction) {
  BYTE fire;
  CC_Character* port = PendingFirePort(handler, FIRE_DATA_TWO_POINTS, &fire);
  if (!port) return -1;
  port->FireRepairStation(fire, Floats(start), Floats(direction));
  return 1;
}

int NET_FireByteAndPoint(CWeaponHandler* handler, unsigned char value, const __3DCOORD* point) {
  BYTE fire;
  CC_Character* port = PendingFirePort(handler, FIRE_DATA_BYTE_AND_POINT, &fire);
  if (!port) return -1;
  switch (fire & 63) {
    case WEAPON_KIND_EMP:
      port->FireEMP(fire, value, Floats(point));
      break;
    case WEAPON_KIND_TELEPORT:
      port->FireTeleport(fire, value, Floats(point));
      break;
    default:
      port->FireCharge(fire, value, Floats(point));
      break;
  }
  return 1;
}

int NET_FireNoData(CWeaponHandler* handler) {
  BYTE fire;
  CC_Character* port = PendingFirePort(handler, FIRE_DATA_NONE, &fire);
  if (!port) return -1;
  port->FireMine(fire);
  return 1;
}

// ------------------------------------------------- pending fire by kind

void CC_Character::FireGun(BYTE fire, const float* point) {
  BYTE data[12];
  PutPoint(data, point);
  SetFire(fire, data, sizeof data);
}

void CC_Character::FireMissile(BYTE fire, int count, const BYTE* targets) {
  BYTE data[1 + SFireRecord::MAX_MISSILES];
  data[0] = static_cast<BYTE>(count);
  std::memcpy(data + 1, targets, static_cast<std::size_t>(count));
  SetFire(fire, data, 1 + count);
}

void CC_Character::FireBlade(BYTE fire, BYTE value) { SetFire(fire, &value, 1); }

void CC_Character::FireMine(BYTE fire) { SetFire(fire, nullptr, 0); }

void CC_Character::FireRepairStation(BYTE fire, const float* start, const float* direction) {
  BYTE data[24];
  PutPoint(data, start);
  PutPoint(data + 12, direction);
  SetFire(fire, data, sizeof data);
}

void CC_Character::FireTimeBomb(BYTE fire, BYTE presses) { SetFire(fire, &presses, 1); }

void CC_Character::FireEMP(BYTE fire, BYTE used, const float* direction) { FireCharge(fire, used, direction); }

void CC_Character::FireTeleport(BYTE fire, BYTE type, const float* position) {
  FireCharge(fire, type, position);
  if (type == 2) m_byAction ^= CHR_ACTION_SPAWN_TOGGLE;
}

void CC_Character::FireWeb(BYTE fire, const float* velocity) { FireGun(fire, velocity); }

void CC_Character::FireCharge(BYTE fire, BYTE value, const float* position) {
  BYTE data[13];
  data[0] = value;
  PutPoint(data + 1, position);
  SetFire(fire, data, sizeof data);
}
