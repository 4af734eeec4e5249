/*
 * Weapon records are packed as differences from a base copy and unpacked again. Write compares
 * each sub-object with the base and names the fields it sends in a flag byte; Read starts from its
 * base and replaces just those fields, so both sides need the same base and the same field order.
 * Start and AddSub prepare a record and the field mask that limits what Write sends, and Interp
 * blends two copies.
 */
#include "net/game/weaponport.h"

#include <cmath>
#include <cstring>

#include "net/game/firerecord.h"
#include "net/game/portmap.h"
#include "net/transport/netbuf.h"

namespace {

// True as soon as one axis differs by more than the limit; a difference equal to it does not
// count.
bool Moved(const float* a, const float* b, float limit) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a[i] - b[i]) > limit) return true;
  return false;
}

}  // namespace

int CA_Weapon::CopyFrom(CNetUnreliable* other) {
  auto* o = static_cast<CA_Weapon*>(other);
  m_byHeader = o->m_byHeader;
  m_byFire = o->m_byFire;
  m_byCount = o->m_byCount;
  m_byHeaderMask = o->m_byHeaderMask;
  m_byFieldMask = o->m_byFieldMask;
  for (int i = 0; i < MAX_SUBS; ++i) {
    void* object = m_aSubs[i].pObject;  // local to each copy
    m_aSubs[i] = o->m_aSubs[i];
    m_aSubs[i].pObject = object;
  }
  m_nCountdown = o->m_nCountdown;
  m_time = o->m_time;
  return 1;
}

void CA_Weapon::Start(BYTE fire) {
  m_byFire = fire;
  m_byCount = 0;
  // 0xFD removes WPN_HDR_FULL from every header written.
  m_byHeaderMask = 0xFD;
  // 0xE0 lets through only the finished, second-byte and on-character flags. Positions, velocities
  // and byByte stay unsent until their bits are added to the mask.
  m_byFieldMask = 0xE0;
  std::memset(m_aSubs, 0, sizeof m_aSubs);
  m_nCountdown = 0;
}

bool CA_Weapon::AddSub(const float* position) {
  if (m_byCount >= MAX_SUBS) return false;
  SWeaponSub& s = m_aSubs[m_byCount++];
  s = {};
  for (int i = 0; i < 3; ++i) s.afPosition[i] = position ? position[i] : 0.0f;
  // The mask belongs to the whole port, so float positions are now open for all its sub-objects.
  m_byFieldMask |= WPN_POS_FLOAT;
  return true;
}

int CA_Weapon::Write(CNetBuf* buf, CNetUnreliable* basePort, int room, CNetClient*) {
  auto* base = static_cast<CA_Weapon*>(basePort);
  int count = m_byCount > MAX_SUBS ? MAX_SUBS : m_byCount;
  // The count sits above the two header bits: 3 sub-objects without a base give 12 + 1 + 2 = 15,
  // and the mask 0xFD makes it 13, from which Read gets 13 >> 2 = 3.
  BYTE header = static_cast<BYTE>(count * 4);
  if (!base || base->m_byFire != m_byFire) header |= WPN_HDR_FIRE;
  if (!base) header |= WPN_HDR_FULL;
  header &= m_byHeaderMask;
  int mark = buf->m_write_pos;
  // A record that does not fit is taken back whole, so no partial one stays in the buffer; room +
  // 1 tells the caller that it needed more than it had.
  auto refuse = [&] {
    buf->m_write_pos = mark;
    return room + 1;
  };
  if (buf->WriteByte(header) < 0) return refuse();
  if ((header & WPN_HDR_FIRE) && buf->WriteByte(m_byFire) < 0) return refuse();
  for (int i = 0; i < count; ++i) {
    const SWeaponSub& s = m_aSubs[i];
    // A sub-object beyond the base's count has nothing to differ from, so it offers every field
    // the mask allows.
    const SWeaponSub* b = base && i < base->m_byCount ? &base->m_aSubs[i] : nullptr;
    BYTE flags = s.byFlags & (WPN_FINISHED | WPN_ON_CHARACTER | WPN_BYTE2);
    if (!b) {
      flags |= WPN_POS_SHORT | WPN_POS_FLOAT | WPN_VEL_CHAR | WPN_VEL_FLOAT | WPN_BYTE;
    } else {
      // A short holds tenths, so smaller moves are not worth one. A move of 0.05 sets only the
      // float flag, and a port masked to shorts then sends no position.
      if (Moved(s.afPosition, b->afPosition, 0.1f)) flags |= WPN_POS_SHORT;
      if (Moved(s.afPosition, b->afPosition, 0.01f)) flags |= WPN_POS_FLOAT;
      if (Moved(s.afVelocity, b->afVelocity, 0.01f)) flags |= WPN_VEL_CHAR | WPN_VEL_FLOAT;
      if (s.byByte != b->byByte) flags |= WPN_BYTE;
    }
    flags &= m_byFieldMask;
    bool ok = buf->WriteByte(flags) >= 0;
    // Both position flags can be set at once; the short wins, and Read tests them in the same
    // order.
    if (flags & WPN_POS_SHORT) {
      for (int k = 0; k < 3; ++k) ok = ok && buf->WriteShort(Float2Short(s.afPosition[k])) >= 0;
    } else if (flags & WPN_POS_FLOAT) {
      for (int k = 0; k < 3; ++k) ok = ok && buf->WriteFloat(s.afPosition[k]) >= 0;
    }
    if (flags & WPN_VEL_CHAR) {
      for (int k = 0; k < 3; ++k) ok = ok && buf->WriteChar(Float2Char(s.afVelocity[k])) >= 0;
    } else if (flags & WPN_VEL_FLOAT) {
      for (int k = 0; k < 3; ++k) ok = ok && buf->WriteFloat(s.afVelocity[k]) >= 0;
    }
    if (flags & WPN_BYTE) ok = ok && buf->WriteByte(s.byByte) >= 0;
    if (flags & WPN_BYTE2) ok = ok && buf->WriteByte(s.byByte2) >= 0;
    if (!ok) return refuse();
  }
  int n = buf->m_write_pos - mark;
  return n > room ? refuse() : n;
}

int CA_Weapon::Read(CNetBuf* buf, CNetUnreliable* basePort, CNetClient*) {
  auto* base = static_cast<CA_Weapon*>(basePort);
  int start = buf->m_read_pos;
  BYTE header = 0;
  if (buf->ReadByte(&header) < 0) return -1;
  // The count field has 6 bits; the port holds 8 sub-objects.
  int count = header >> 2;
  if (count > MAX_SUBS) return -1;
  // A record without a base always names its weapon: one that does not
  // would leave the port with no weapon to replay.
  if (!base && !(header & WPN_HDR_FIRE)) return -1;
  // The weapon is sent only when it differs from the base's, so the base supplies it otherwise.
  BYTE fire = base ? base->m_byFire : m_byFire;
  if ((header & WPN_HDR_FIRE) && buf->ReadByte(&fire) < 0) return -1;
  if (!NET_IsFireKind(fire & 63)) return -1;
  // Sub-objects are gathered here and stored after the last check, which leaves the port unchanged
  // when a record is refused halfway.
  SWeaponSub subs[MAX_SUBS];
  for (int i = 0; i < count; ++i) {
    const SWeaponSub* b = base && i < base->m_byCount ? &base->m_aSubs[i] : nullptr;
    // Fields the record leaves out keep the base's values, or the port's own where the base has no
    // such sub-object.
    SWeaponSub s = b ? *b : m_aSubs[i];
    // The base may follow another engine object, so this port's own binding is put back.
    s.pObject = m_aSubs[i].pObject;
    BYTE flags = 0;
    if (buf->ReadByte(&flags) < 0) return -1;
    bool ok = true;
    if (flags & WPN_POS_SHORT) {
      for (int k = 0; k < 3; ++k) {
        short v = 0;
        ok = ok && buf->ReadShort(&v) >= 0;
        s.afPosition[k] = Short2Float(v);
      }
    } else if (flags & WPN_POS_FLOAT) {
      for (int k = 0; k < 3; ++k) ok = ok && buf->ReadFloag(&s.afPosition[k]) >= 0;
    }
    if (flags & WPN_VEL_CHAR) {
      for (int k = 0; k < 3; ++k) {
        char v = 0;
        ok = ok && buf->ReadChar(&v) >= 0;
        s.afVelocity[k] = Char2Float(v);
      }
    } else if (flags & WPN_VEL_FLOAT) {
      for (int k = 0; k < 3; ++k) ok = ok && buf->ReadFloag(&s.afVelocity[k]) >= 0;
    }
    if (flags & WPN_BYTE) ok = ok && buf->ReadByte(&s.byByte) >= 0;
    if (flags & WPN_BYTE2) ok = ok && buf->ReadByte(&s.byByte2) >= 0;
    if (!ok) return -1;
    // Positions and velocities from the network must be numbers.
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(s.afPosition[k]) || !std::isfinite(s.afVelocity[k])) return -1;
    // The flags are replaced, not merged, so a finished mark in the base does not carry over.
    s.byFlags = flags;
    subs[i] = s;
  }
  m_byHeader = header;
  m_byFire = fire;
  m_byCount = static_cast<BYTE>(count);
  for (int i = 0; i < count; ++i) m_aSubs[i] = subs[i];
  return buf->m_read_pos - start;
}

int CA_Weapon::Interp(float t, CNetUnreliable* fromPort, CNetUnreliable* toPort, CNetDataPort*) {
  auto* from = static_cast<CA_Weapon*>(fromPort);
  auto* to = static_cast<CA_Weapon*>(toPort);
  if (!from || !to) return 0;
  // The count, fire byte, flags and unmatched sub-objects come from the later copy. This port must
  // not be the from port, which would be overwritten before the blend.
  CopyFrom(to);
  int n = from->m_byCount < to->m_byCount ? from->m_byCount : to->m_byCount;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      const SWeaponSub& a = from->m_aSubs[i];
      const SWeaponSub& b = to->m_aSubs[i];
      // Linear and not clamped: from 10 to 20 with t = 0.25 gives 12.5, and a t above 1 runs past
      // the later copy.
      m_aSubs[i].afPosition[k] = a.afPosition[k] + (b.afPosition[k] - a.afPosition[k]) * t;
      m_aSubs[i].afVelocity[k] = a.afVelocity[k] + (b.afVelocity[k] - a.afVelocity[k]) * t;
    }
  return 1;
}
