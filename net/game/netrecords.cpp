/*
 * Turns player, room, status and movement records into masked byte sequences and back. Each masked
 * writer gathers its fields in a local array and hands them over in one call; its reader must take
 * them in exactly that order, which is not everywhere the order of the mask bits. Those readers
 * fill a copy r and assign it to the record last, so an early return leaves the record as it was.
 * Player, room and status records use the reliable port, while movement and action bits use a
 * CNetBuf, movement as differences from a base that both ends must hold.
 */
#include "net/game/netrecords.h"

#include <cmath>
#include <cstring>

#include "net/game/netread.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdata.h"

void SClientInfo::Clear() { std::memset(this, 0, sizeof *this); }

WORD SClientInfo::MakeFlag(const SClientInfo* previous) const {
  if (!previous) return 0xFFFF;
  // The grade has no mask bit of its own: Write adds it whenever one of the low eight bits is set.
  // A changed grade therefore asks for the whole record, even if nothing else differs.
  if (byGrade != previous->byGrade) return 0x00FF;
  WORD mask = 0;
  if (byKind != previous->byKind) mask |= 0x01;
  if (std::strncmp(szName, previous->szName, NAME_SIZE) != 0) mask |= 0x02;
  if (dwCharacterId != previous->dwCharacterId) mask |= 0x04;
  if (dwTeam != previous->dwTeam) mask |= 0x08;
  if (byOptionCount != previous->byOptionCount ||
      std::memcmp(abyOptionIds, previous->abyOptionIds, byOptionCount) != 0)
    mask |= 0x10;
  if (byReady != previous->byReady) mask |= 0x20;
  if (sKills != previous->sKills) mask |= 0x40;
  if (sDeaths != previous->sDeaths) mask |= 0x80;
  return mask;
}

int SClientInfo::Write(CNetReliable* port, WORD mask, const BYTE* lead, int leadLen) const {
  // The port's write is all or nothing per call; the message is built in
  // one piece so a failure leaves no half record behind.
  constexpr int LEAD_MAX = 2;
  if (leadLen < 0 || leadLen > LEAD_MAX || (leadLen > 0 && !lead)) return -1;
  BYTE out[LEAD_MAX + 2 + 1 + NAME_SIZE + 4 + 4 + 1 + MAX_OPTIONS + 2 + 2 + 1 + 1];
  int n = 0;
  auto put = [&](const void* p, int len) {
    std::memcpy(out + n, p, len);
    n += len;
  };
  if (leadLen > 0) put(lead, leadLen);
  put(&mask, 2);
  if (mask & 0x01) put(&byKind, 1);
  if (mask & 0x02) put(szName, static_cast<int>(strnlen(szName, NAME_SIZE - 1)) + 1);
  // strnlen stops at 50, so at most 51 bytes are copied; the last one is forced to 0 in case the
  // name fills its field without a NUL.
  if (mask & 0x02) out[n - 1] = 0;
  if (mask & 0x04) put(&dwCharacterId, 4);
  if (mask & 0x08) put(&dwTeam, 4);
  if (mask & 0x10) {
    put(&byOptionCount, 1);
    put(abyOptionIds, byOptionCount);
  }
  if (mask & 0x40) put(&sKills, 2);
  if (mask & 0x80) put(&sDeaths, 2);
  if (mask & 0x20) put(&byReady, 1);
  if (mask & 0x00FF) put(&byGrade, 1);
  return port->Write(out, n) < 0 ? -1 : 1;
}

int SClientInfo::Read(CNetReliable* port) {
  SClientInfo r = *this;
  WORD mask;
  if (NetReadValue(port, &mask) < 0) return -1;
  if ((mask & 0x01) && NetReadValue(port, &r.byKind) < 0) return -1;
  if ((mask & 0x02) && NetReadText(port, r.szName) < 0) return -1;
  if ((mask & 0x04) && NetReadValue(port, &r.dwCharacterId) < 0) return -1;
  if ((mask & 0x08) && NetReadValue(port, &r.dwTeam) < 0) return -1;
  if (mask & 0x10) {
    if (NetReadValue(port, &r.byOptionCount) < 0) return -1;
    // The count is one byte, so at most 255 ids arrive and they fit the 256-byte array without a
    // further check.
    if (NetReadExact(port, r.abyOptionIds, r.byOptionCount) < 0) return -1;
  }
  if ((mask & 0x40) && NetReadValue(port, &r.sKills) < 0) return -1;
  if ((mask & 0x80) && NetReadValue(port, &r.sDeaths) < 0) return -1;
  if ((mask & 0x20) && NetReadValue(port, &r.byReady) < 0) return -1;
  if ((mask & 0x00FF) && NetReadValue(port, &r.byGrade) < 0) return -1;
  // A participant is a player or a computer player; nothing else exists.
  if (r.byKind != 1 && r.byKind != 2 && (mask & 0x01)) return -1;
  *this = r;
  return 1;
}

void SServerInfo::Clear() { std::memset(this, 0, sizeof *this); }

// Mode 5, open 1 and random options 2 give 40 | 4 | 2 = 46, which SetPacked splits into 5, 1 and 2
// again. A mode above 31 loses its upper bits.
BYTE SServerInfo::GetPacked() const {
  return static_cast<BYTE>((byMode & 0x1F) << 3 | (byOpen & 1) << 2 | (byRandomOptions & 3));
}

void SServerInfo::SetPacked(BYTE packed) {
  byMode = packed >> 3;
  byOpen = (packed >> 2) & 1;
  byRandomOptions = packed & 3;
}

int SServerInfo::Write(CNetReliable* port) const {
  BYTE out[1 + 1 + TEXT_SIZE * 2 + 8 + GROUND_SIZE];
  int n = 0;
  auto put = [&](const void* p, int len) {
    std::memcpy(out + n, p, len);
    n += len;
  };
  auto text = [&](const char* s, int size) {
    // Stops one short of the field's size, so with its NUL the text takes at most size bytes,
    // which is what out reserves for it.
    int len = static_cast<int>(strnlen(s, size - 1));
    put(s, len);
    out[n++] = 0;
  };
  put(&byMask, 1);
  BYTE packed = GetPacked();
  if (byMask & 0x01) put(&packed, 1);
  if (byMask & 0x02) text(szRoomName, TEXT_SIZE);
  if (byMask & 0x04) text(szRoomPassword, TEXT_SIZE);
  if (byMask & 0x08) put(&wFragLimit, 2);
  if (byMask & 0x40) put(&wTimeLimit, 2);
  if (byMask & 0x10) put(&wSpawnArmour, 2);
  if (byMask & 0x20) put(&wSpawnShield, 2);
  if (byMask & 0x80) text(szGroundFile, GROUND_SIZE);
  return port->Write(out, n) < 0 ? -1 : 1;
}

int SServerInfo::Read(CNetReliable* port) {
  SServerInfo r = *this;
  // The mask is kept with the record, so after a successful read byMask tells which fields this
  // update carried.
  if (NetReadValue(port, &r.byMask) < 0) return -1;
  if (r.byMask & 0x01) {
    BYTE packed;
    if (NetReadValue(port, &packed) < 0) return -1;
    r.SetPacked(packed);
  }
  if ((r.byMask & 0x02) && NetReadText(port, r.szRoomName) < 0) return -1;
  if ((r.byMask & 0x04) && NetReadText(port, r.szRoomPassword) < 0) return -1;
  if ((r.byMask & 0x08) && NetReadValue(port, &r.wFragLimit) < 0) return -1;
  if ((r.byMask & 0x40) && NetReadValue(port, &r.wTimeLimit) < 0) return -1;
  if ((r.byMask & 0x10) && NetReadValue(port, &r.wSpawnArmour) < 0) return -1;
  if ((r.byMask & 0x20) && NetReadValue(port, &r.wSpawnShield) < 0) return -1;
  if ((r.byMask & 0x80) && NetReadText(port, r.szGroundFile) < 0) return -1;
  *this = r;
  return 1;
}

void SChrStatus::Clear() { std::memset(this, 0, sizeof *this); }

int SChrStatus::Write(CNetReliable* port, const SChrStatus* previous, const BYTE* lead, int leadLen) {
  constexpr int LEAD_MAX = 1;
  if (leadLen < 0 || leadLen > LEAD_MAX || (leadLen > 0 && !lead)) return -1;
  // This changes the record's own mask, not a copy: the caller's bits 3 to 7 stay, while bits 0 to
  // 2 are worked out anew so that none is left over from an earlier write.
  byMask &= 0xF8;
  if (!previous || wArmour != previous->wArmour) byMask |= ARMOUR;
  if (!previous || byShield != previous->byShield) byMask |= SHIELD;
  if (!previous || sHeat != previous->sHeat) byMask |= HEAT;
  BYTE out[LEAD_MAX + 1 + 2 + 1 + 2 + 12];
  int n = 0;
  auto put = [&](const void* p, int len) {
    std::memcpy(out + n, p, len);
    n += len;
  };
  if (leadLen > 0) put(lead, leadLen);
  put(&byMask, 1);
  if (byMask & ARMOUR) put(&wArmour, 2);
  if (byMask & SHIELD) put(&byShield, 1);
  if (byMask & HEAT) put(&sHeat, 2);
  if (byMask & POSITION) put(afPosition, 12);
  return port->Write(out, n) < 0 ? -1 : 1;
}

int SChrStatus::Read(CNetReliable* port) {
  SChrStatus r = *this;
  if (NetReadValue(port, &r.byMask) < 0) return -1;
  if ((r.byMask & ARMOUR) && NetReadValue(port, &r.wArmour) < 0) return -1;
  if ((r.byMask & SHIELD) && NetReadValue(port, &r.byShield) < 0) return -1;
  if ((r.byMask & HEAT) && NetReadValue(port, &r.sHeat) < 0) return -1;
  if ((r.byMask & POSITION) && NetReadExact(port, r.afPosition, 12) < 0) return -1;
  // A position is used to place a character: it must be a number.
  if ((r.byMask & POSITION) &&
      !(std::isfinite(r.afPosition[0]) && std::isfinite(r.afPosition[1]) && std::isfinite(r.afPosition[2])))
    return -1;
  *this = r;
  return 1;
}

BYTE SChrState::MakeDirFlag(WORD value, WORD base, BYTE byteBit, BYTE wordBit) {
  // The 16-bit difference is taken as signed, so a turn across the wrap stays small: value 10
  // against base 65530 gives 16 and fits a byte, while a difference of -200 needs the full word.
  int d = static_cast<short>(static_cast<WORD>(value - base));
  if (d > 127 || d < -127) return wordBit;
  return d != 0 ? byteBit : 0;
}

BYTE SChrState::MakeFlag(const SChrState* base) const {
  if (!base) return FULL;
  BYTE mask = 0;
  float most = 0;
  for (int i = 0; i < 3; ++i) most = std::fmax(most, std::fabs(afPosition[i] - base->afPosition[i]));
  // Byte steps are hundredths, so a move of 1.25 becomes 125, still within a signed byte. One axis
  // above the threshold sends all three as floats.
  if (most > 1.25f)
    mask |= POS_FLOATS;
  else if (most > 0.01f)
    mask |= POS_BYTES;
  mask |= MakeDirFlag(wDir1, base->wDir1, DIR1_BYTE, DIR1_WORD);
  mask |= MakeDirFlag(wDir2, base->wDir2, DIR2_BYTE, DIR2_WORD);
  if (byAction != base->byAction) mask |= ACTION;
  if (byExtra != base->byExtra) mask |= EXTRA;
  return mask;
}

int SChrState::Write(CNetBuf* buf, const SChrState* base) const {
  BYTE mask = MakeFlag(base);
  BYTE out[1 + 12 + 2 + 2 + 2];
  int n = 0;
  auto put = [&](const void* p, int len) {
    std::memcpy(out + n, p, len);
    n += len;
  };
  // Without a base the mask byte is left out, since it is then FULL by agreement. The reader has
  // to know which case it is in, because nothing in the bytes says so.
  if (base) put(&mask, 1);
  if (mask & POS_BYTES)
    for (int i = 0; i < 3; ++i) {
      // The cast drops the fraction: a move of 0.567 is sent as 56 and comes back as 0.56.
      signed char c = static_cast<signed char>(static_cast<int>((afPosition[i] - base->afPosition[i]) * 100.0f));
      put(&c, 1);
    }
  if (mask & POS_FLOATS) put(afPosition, 12);
  if (mask & DIR1_BYTE) {
    signed char c = static_cast<signed char>(static_cast<WORD>(wDir1 - base->wDir1));
    put(&c, 1);
  }
  if (mask & DIR1_WORD) put(&wDir1, 2);
  if (mask & DIR2_BYTE) {
    signed char c = static_cast<signed char>(static_cast<WORD>(wDir2 - base->wDir2));
    put(&c, 1);
  }
  if (mask & DIR2_WORD) put(&wDir2, 2);
  if (mask & ACTION) put(&byAction, 1);
  if (mask & EXTRA) put(&byExtra, 1);
  // The room is checked before the single write, so a record that does not fit adds no bytes.
  if (buf->GetAvailable(false) < n) return -1;
  buf->Write(out, n);
  return n;
}

int SChrState::Read(CNetBuf* buf, const SChrState* base) {
  // With a base, fields the mask leaves out take the base's value, not what this record held
  // before.
  SChrState r = base ? *base : *this;
  BYTE mask = FULL;
  int n = 0;
  auto get = [&](void* p, int len) {
    if (buf->GetAvailable(true) < len) return false;
    buf->Read(p, len);
    n += len;
    return true;
  };
  if (base && !get(&mask, 1)) return -1;
  // Deltas need a base to be added to.
  if (!base && (mask & (POS_BYTES | DIR1_BYTE | DIR2_BYTE))) return -1;
  if (mask & POS_BYTES)
    for (int i = 0; i < 3; ++i) {
      signed char c;
      if (!get(&c, 1)) return -1;
      r.afPosition[i] = base->afPosition[i] + c * 0.01f;
    }
  if ((mask & POS_FLOATS) && !get(r.afPosition, 12)) return -1;
  if (mask & DIR1_BYTE) {
    signed char c;
    if (!get(&c, 1)) return -1;
    // Cutting the sum to 16 bits undoes the wrap: 65530 + 16 gives 10.
    r.wDir1 = static_cast<WORD>(base->wDir1 + c);
  }
  if ((mask & DIR1_WORD) && !get(&r.wDir1, 2)) return -1;
  if (mask & DIR2_BYTE) {
    signed char c;
    if (!get(&c, 1)) return -1;
    r.wDir2 = static_cast<WORD>(base->wDir2 + c);
  }
  if ((mask & DIR2_WORD) && !get(&r.wDir2, 2)) return -1;
  if ((mask & ACTION) && !get(&r.byAction, 1)) return -1;
  if ((mask & EXTRA) && !get(&r.byExtra, 1)) return -1;
  // Raw floats can hold NaN or infinity, and a record like that used as a later base would pass it
  // on through the deltas, so it is refused here.
  if (!(std::isfinite(r.afPosition[0]) && std::isfinite(r.afPosition[1]) && std::isfinite(r.afPosition[2])))
    return -1;
  *this = r;
  return n;
}

int SActionState::Write(CNetBuf* buf) const {
  if (buf->GetAvailable(false) < 1) return -1;
  buf->WriteByte(byState);
  return 1;
}

int SActionState::Read(CNetBuf* buf) {
  if (buf->GetAvailable(true) < 1) return -1;
  buf->ReadByte(&byState);
  return 1;
}
