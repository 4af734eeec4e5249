// The weapon ports in the running game: the server keeps each fired weapon
// in a port until its record has gone out, and the other clients replay it
// on their copies of the firing character.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "net/game/ccmanager.h"
#include "net/game/chrport.h"
#include "net/game/chrservices.h"
#include "net/game/csmanager.h"
#include "net/game/firedispatch.h"
#include "net/game/firerecord.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings_access.h"
#include "net/game/portmap.h"
#include "net/game/weaponport.h"

namespace {

void PutFloats(float* dst, const BYTE* src) { std::memcpy(dst, src, 12); }
void GetFloats(BYTE* dst, const float* src) { std::memcpy(dst, src, 12); }

}  // namespace

// ------------------------------------------------------------ fire data

void NET_PutFireData(CA_Weapon* w, const SFireRecord& fire) {
  const BYTE* d = fire.abyData;
  SWeaponSub& s = w->m_aSubs[0];
  w->m_byFire = fire.byFire;
  w->m_byCount = 1;
  switch (fire.Kind()) {
    case WEAPON_KIND_MISSILE: {
      int count = std::min<int>(d[0], CA_Weapon::MAX_SUBS);
      w->m_byCount = static_cast<BYTE>(count);
      for (int i = 0; i < count; ++i) w->m_aSubs[i].byByte = d[1 + i];
      w->m_byFieldMask |= WPN_BYTE | WPN_POS_SHORT | WPN_VEL_CHAR;
      break;
    }
    case WEAPON_KIND_LASER: case WEAPON_KIND_HOLD_LASER:
      PutFloats(s.afVelocity, d);
      w->m_byFieldMask |= WPN_VEL_FLOAT;
      break;
    case WEAPON_KIND_GRENADE:
      w->m_byFieldMask |= WPN_POS_SHORT | WPN_VEL_CHAR;
      break;
    case WEAPON_KIND_ROCKET:
      // A rocket's velocity is its speed along the direction, too large for
      // the byte form.
      PutFloats(s.afVelocity, d);
      w->m_byFieldMask |= WPN_POS_SHORT | WPN_VEL_FLOAT;
      break;
    case WEAPON_KIND_BLADE:
      s.byByte = d[0];
      w->m_byFieldMask |= WPN_BYTE;
      break;
    case WEAPON_KIND_TIME_BOMB:
      // The fuse's presses, then the bomb's position as the server follows
      // it.
      s.byByte = d[0];
      w->m_byFieldMask |= WPN_BYTE | WPN_POS_FLOAT;
      break;
    case WEAPON_KIND_REPAIR_STATION:
      // The start, then the device's position as the server follows it; the
      // byte names the robot a direct hit repaired.
      PutFloats(s.afPosition, d);
      PutFloats(s.afVelocity, d + 12);
      w->m_byFieldMask |= WPN_POS_FLOAT | WPN_VEL_FLOAT | WPN_BYTE;
      break;
    case WEAPON_KIND_EMP: case WEAPON_KIND_TELEPORT: case WEAPON_KIND_CHARGE:
      s.byByte = d[0];
      PutFloats(s.afPosition, d + 1);
      w->m_byFieldMask |= WPN_BYTE | WPN_POS_FLOAT;
      break;
    case WEAPON_KIND_WEB:
      // The web's fire recomputes its velocity from the pole: the position
      // field carries the web as the server follows it after the fire.
      PutFloats(s.afPosition, d);
      w->m_byFieldMask |= WPN_POS_FLOAT;
      break;
    case WEAPON_KIND_BARRICADE: case WEAPON_KIND_MINE:
      w->m_byFieldMask |= WPN_POS_FLOAT;
      break;
    default:
      break;
  }
}

int NET_GetFireData(const CA_Weapon* w, BYTE* data, int size) {
  int kind = w->m_byFire & 63;
  int need = NET_FireDataSize(kind);
  if (need == FIRE_DATA_MISSILES) need = 1 + w->m_byCount;
  if (need < 0 || need > size || w->m_byCount < 1) return -1;
  const SWeaponSub& s = w->m_aSubs[0];
  switch (kind) {
    case WEAPON_KIND_MISSILE:
      data[0] = w->m_byCount;
      for (int i = 0; i < w->m_byCount; ++i) data[1 + i] = w->m_aSubs[i].byByte;
      break;
    case WEAPON_KIND_GUN: case WEAPON_KIND_SHOT_OBJECT: case WEAPON_KIND_MACHINE_GUN: case WEAPON_KIND_BOUNDING_OBJ:
    case WEAPON_KIND_HEAVY_GUN: case WEAPON_KIND_WEB:
      GetFloats(data, s.afPosition);
      break;
    case WEAPON_KIND_LASER: case WEAPON_KIND_HOLD_LASER:
      GetFloats(data, s.afVelocity);
      break;
    case WEAPON_KIND_ROCKET: {
      // The server follows the rocket's velocity; its fire takes the unit
      // direction.
      float d[3] = {s.afVelocity[0], s.afVelocity[1], s.afVelocity[2]};
      float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      if (length > 0)
        for (float& v : d) v /= length;
      GetFloats(data, d);
      break;
    }
    case WEAPON_KIND_BLADE: case WEAPON_KIND_TIME_BOMB:
      data[0] = s.byByte;
      break;
    case WEAPON_KIND_REPAIR_STATION:
      GetFloats(data, s.afPosition);
      GetFloats(data + 12, s.afVelocity);
      break;
    case WEAPON_KIND_EMP: case WEAPON_KIND_TELEPORT: case WEAPON_KIND_CHARGE:
      data[0] = s.byByte;
      GetFloats(data + 1, s.afPosition);
      break;
    default:
      break;
  }
  return need;
}

// ---------------------------------------------------------------- server

int CS_Weapon::Created() {
  if (server_manager) server_manager->ResetWriteCount(m_id, m_generation);
  return 1;
}

void CS_Weapon::Follow(CHARACTER* character) {
  int kind = m_byFire & 63;
  CWeaponHandler* h = character ? GetWeaponHandler(character, kind, m_byFire >> 6) : nullptr;
  int count = std::min<int>(m_byCount, MAX_SUBS);
  int ended = 0;
  for (int i = 0; i < count; ++i) {
    SWeaponSub& s = m_aSubs[i];
    if (s.pObject) {
      // Without the handler (the character has gone) its projectiles have
      // gone with it: they read as ended.
      SNetShot shot;
      GetNetWeaponShotState(h, s.pObject, &shot);
      if (shot.bPlaced) {
        std::memcpy(s.afPosition, shot.afPosition, sizeof s.afPosition);
        float scale = kind == WEAPON_KIND_GRENADE ? 0.1f : 1.0f;
        if (kind == WEAPON_KIND_GRENADE || kind == WEAPON_KIND_ROCKET)
          for (int k = 0; k < 3; ++k) s.afVelocity[k] = shot.afVelocity[k] * scale;
      }
      if (shot.bEnded) {
        s.byFlags |= WPN_FINISHED;
        if (shot.nVictimSlot >= 0) {
          s.byFlags |= WPN_ON_CHARACTER;
          s.byByte = static_cast<BYTE>(shot.nVictimSlot);
        }
        s.pObject = nullptr;
      }
    } else {
      // Nothing to follow: the handler made fewer projectiles than asked.
      s.byFlags |= WPN_FINISHED;
    }
    if (s.byFlags & WPN_FINISHED) ++ended;
  }
  if (ended == count) m_life = -2;
}

int CS_Weapon::Update(bool interpolating) {
  if (interpolating || !server_manager) return 0;
  m_time = server_manager->m_now;
  if (NET_IsTrackedKind(m_byFire & 63)) {
    if (m_life != -2) {
      CS_Character* chr = Server_GetClientChr(NET_GetClientID(m_id));
      Follow(chr ? chr->m_pCharacter : nullptr);
    }
    return 1;
  }
  if (m_nCountdown <= 0) return 0;
  m_nCountdown -= server_manager->m_frame_time;
  if (m_nCountdown > 0) return 1;
  for (int i = 0; i < m_byCount && i < MAX_SUBS; ++i) m_aSubs[i].byFlags |= WPN_FINISHED;
  m_life = -2;
  return 1;
}

int CS_Weapon::GetPriority(CNetClient* client) {
  static int priority = NetVarInt("s_priority_weapon", 10);
  auto* player = static_cast<CS_Player*>(client);
  if (!player || m_id < 0 || m_id >= NET_PORT_COUNT) return priority;
  int most = player->m_nMaxWeaponCount;
  int mine = player->m_anWriteCount[m_id][m_generation & 1];
  return priority + most - mine + (m_life == -2 ? 1 : 0);
}

int CS_Weapon::Write(CNetBuf* buf, CNetUnreliable* base, int room, CNetClient* client) {
  int n = CA_Weapon::Write(buf, base, room, client);
  auto* player = static_cast<CS_Player*>(client);
  if (n > 0 && n <= room && player && m_id >= 0 && m_id < NET_PORT_COUNT) {
    int& count = player->m_anWriteCount[m_id][m_generation & 1];
    ++count;
    player->m_nMaxWeaponCount = std::max(player->m_nMaxWeaponCount, count);
  }
  return n;
}

// ---------------------------------------------------------------- client

int CC_Weapon::Created() {
  m_byNotReplayed = 1;
  m_byBulletsTaken = 0;
  for (SWeaponSub& s : m_aSubs) s.pObject = nullptr;
  return 1;
}

namespace {

// The local projectiles of a tracked kind follow the server's sub-objects;
// a finished one ends here (with bit 7 on the character of its byte's slot)
// and is unbound.
void FollowServer(CC_Weapon* w, CHARACTER* c, int kind, int count) {
  CWeaponHandler* h = GetWeaponHandler(c, kind, w->m_byFire >> 6);
  for (int i = 0; i < count; ++i) {
    SWeaponSub& s = w->m_aSubs[i];
    if (!s.pObject) continue;
    if (s.byFlags & WPN_FINISHED) {
      EndNetWeaponShot(h, s.pObject, (s.byFlags & WPN_ON_CHARACTER) ? s.byByte : -1);
      s.pObject = nullptr;
      continue;
    }
    // Grenade velocities travel scaled by 0.1; missiles and the placed
    // objects carry no velocity (a repair station's velocity field keeps
    // its throw's direction).
    float velocity[3];
    float scale = kind == WEAPON_KIND_GRENADE ? 10.0f : 1.0f;
    for (int k = 0; k < 3; ++k) velocity[k] = s.afVelocity[k] * scale;
    PlaceNetWeaponShot(h, s.pObject, s.afPosition, kind == WEAPON_KIND_GRENADE || kind == WEAPON_KIND_ROCKET ? velocity : nullptr);
  }
}

void Unbind(CA_Weapon* w) {
  for (SWeaponSub& s : w->m_aSubs) s.pObject = nullptr;
}

}  // namespace

int CC_Weapon::Update(bool interpolating) {
  if (!interpolating || !client_manager) return 0;
  int slot = NET_GetClientID(m_id);
  CC_Character* chr = Client_GetClientChr(slot);
  CHARACTER* c = chr && chr->m_created ? chr->m_pCharacter : nullptr;
  if (!c) return 0;
  int kind = m_byFire & 63;
  int count = std::min<int>(m_byCount, MAX_SUBS);
  if (NET_IsBulletKind(kind)) {
    for (int i = m_byBulletsTaken; i < count; ++i)
      chr->m_Bullets.Push(m_aSubs[i].afPosition, static_cast<BYTE>(kind), static_cast<BYTE>(m_byFire >> 6));
    m_byBulletsTaken = static_cast<BYTE>(count);
    client_manager->ReleasePort(this);
    return 1;
  }
  if (kind == WEAPON_KIND_HOLD_LASER) return UpdateHeldLaser(c, count);
  if (m_byNotReplayed) {
    BYTE data[SFireRecord::MAX_DATA];
    int n = NET_GetFireData(this, data, sizeof data);
    if (n >= 0 && NET_FireByRecord(c, m_byFire, data, n, this) > 0) m_byNotReplayed = 0;
  }
  if (NET_IsInstantKind(kind)) {
    client_manager->ReleasePort(this);
    return 1;
  }
  if (NET_IsTrackedKind(kind) && !m_byNotReplayed) FollowServer(this, c, kind, count);
  // A salvo ends with its last missile, other weapons with their first
  // sub-object.
  int ended = 0;
  for (int i = 0; i < count; ++i) ended += (m_aSubs[i].byFlags & WPN_FINISHED) ? 1 : 0;
  if (count > 0 && (kind == WEAPON_KIND_MISSILE ? ended == count : ended > 0)) {
    Unbind(this);
    client_manager->ReleasePort(this);
  }
  return 1;
}

// A hold laser fires again with every record of the port that arrives
// while it is held, and lets the port go once no record has come for the
// latency (or the server says it has ended).
int CC_Weapon::UpdateHeldLaser(CHARACTER* c, int count) {
  if (m_updated || m_byNotReplayed) {
    BYTE data[SFireRecord::MAX_DATA];
    int n = NET_GetFireData(this, data, sizeof data);
    if (n >= 0 && NET_FireByRecord(c, m_byFire, data, n, this) > 0) m_byNotReplayed = 0;
    m_nCountdown = NetVarInt("w_hl_latency", 250);
  } else {
    m_nCountdown -= client_manager->m_frame_time;
  }
  bool ended = count > 0 && (m_aSubs[0].byFlags & WPN_FINISHED);
  if (ended || m_nCountdown <= 0) client_manager->ReleasePort(this);
  return 1;
}
