/*
 * Holds one listed game and converts it to and from its wire record: an id, a flag byte, then the
 * fields that the flags announce, in a fixed order. Read() and Write() must keep the same order,
 * as nothing in the record names a field. The flags also steer Update(), which merges a partial
 * record into a fuller one.
 */
#include "net/game/lan/gamelistitem.h"

#include <cstdio>
#include <cstring>

#include "net/transport/netbuf.h"

namespace {
// N comes from the array itself, so the cut follows the field's size and leaves room for the
// ending zero: a 4-byte field keeps "are" of "arena". Null is stored as an empty name.
template <int N>
void CopyCut(char (&dst)[N], const char* src) {
  if (!src) src = "";
  std::size_t n = std::strlen(src);
  if (n > N - 1) n = N - 1;
  std::memcpy(dst, src, n);
  dst[n] = 0;
}
}  // namespace

CGameListItem::CGameListItem() : m_szLabel("none") {}

// Name, port and player counts take no part, so a host that changes them renews its entry and does
// not gain a second one.
bool CGameListItem::operator==(const CGameListItem& other) const {
  return m_dwId == other.m_dwId && std::memcmp(m_abyAddress, other.m_abyAddress, 4) == 0;
}

void CGameListItem::SetName(const char* name) { CopyCut(m_szName, name); }

void CGameListItem::SetGNDName(const char* name) { CopyCut(m_szGround, name); }

// A field whose flag is not set keeps the value the object had before. After -1 the fields read so
// far are already overwritten, so the item is not to be used.
int CGameListItem::Read(CNetBuf* buf) {
  // Names come from any machine on the LAN: they are read into the fixed
  // fields and cut there, whatever length the datagram claims.
  if (buf->ReadDword(&m_dwId) < 0 || buf->ReadByte(&m_byFlags) < 0) return -1;
  const BYTE f = m_byFlags;
  if (f & FLAG_VERSION) {
    // Read only to move past it; the item's own version stays.
    BYTE version;
    if (buf->ReadByte(&version) < 0) return -1;
  }
  if (f & FLAG_NAME) {
    if (buf->GetAvailable(true) < 1) return -1;
    buf->ReadString(m_szName);
  }
  if (f & FLAG_ADDRESS) {
    if (buf->Read(m_abyAddress, 4) < 0) return -1;
  } else {
    // Without an address in the record the sender's own is taken, which gives operator== an
    // address to compare.
    std::memcpy(m_abyAddress, &buf->GetAddr()->sin_addr, 4);
  }
  if (f >= FLAG_PORT && buf->ReadWord(&m_wPort) < 0) return -1;
  if ((f & FLAG_TYPE) && buf->ReadByte(&m_byGameType) < 0) return -1;
  if ((f & FLAG_MAXIMUM) && buf->ReadByte(&m_byMaxPlayers) < 0) return -1;
  if ((f & FLAG_PLAYERS) && buf->ReadByte(&m_byPlayers) < 0) return -1;
  if (f & FLAG_GROUND) {
    if (buf->GetAvailable(true) < 1) return -1;
    buf->ReadString(m_szGround);
  }
  return 1;
}

int CGameListItem::Write(CNetBuf* buf) const {
  const BYTE f = m_byFlags;
  // The first write that fails turns off all later ones; what was written before it remains in the
  // buffer.
  bool ok = buf->WriteDword(m_dwId) >= 0 && buf->WriteByte(f) >= 0;
  if (ok && (f & FLAG_VERSION)) ok = buf->WriteByte(m_version) >= 0;
  if (ok && (f & FLAG_NAME)) ok = buf->WriteString(m_szName) >= 0;
  if (ok && (f & FLAG_ADDRESS)) ok = buf->Write(m_abyAddress, 4) >= 0;
  if (ok && f >= FLAG_PORT) ok = buf->WriteWord(m_wPort) >= 0;
  if (ok && (f & FLAG_TYPE)) ok = buf->WriteByte(m_byGameType) >= 0;
  if (ok && (f & FLAG_MAXIMUM)) ok = buf->WriteByte(m_byMaxPlayers) >= 0;
  if (ok && (f & FLAG_PLAYERS)) ok = buf->WriteByte(m_byPlayers) >= 0;
  if (ok && (f & FLAG_GROUND)) ok = buf->WriteString(m_szGround) >= 0;
  return ok ? 1 : -1;
}

// Takes over only the fields that the other record's flags announce; id, version, label and this
// item's own flags stay. The returned flags tell the caller which fields were covered.
BYTE CGameListItem::Update(const CGameListItem& other) {
  const BYTE f = other.m_byFlags;
  if (f & FLAG_NAME) SetName(other.m_szName);
  if (f & FLAG_ADDRESS) std::memcpy(m_abyAddress, other.m_abyAddress, 4);
  if (f >= FLAG_PORT) m_wPort = other.m_wPort;
  if (f & FLAG_TYPE) m_byGameType = other.m_byGameType;
  if (f & FLAG_MAXIMUM) m_byMaxPlayers = other.m_byMaxPlayers;
  if (f & FLAG_PLAYERS) m_byPlayers = other.m_byPlayers;
  if (f & FLAG_GROUND) SetGNDName(other.m_szGround);
  return f;
}

void CGameListItem::GetTitle(char* out, int size) {
  // The column widths match those in ToString(): CUR/MAX is seven characters, like %3d/%3d. A
  // change to one format needs the same change in the other.
  std::snprintf(out, static_cast<std::size_t>(size), "%-25s %-10s CUR/MAX                      NETWORK TYPE",
                "SERVER NAME", "MAP");
}

void CGameListItem::ToString(char* out, int size) const {
  // The widths are minimums, so a name longer than 25 characters shifts the columns after it; the
  // text is cut to fit size.
  std::snprintf(out, static_cast<std::size_t>(size), "%-25s %-10s %3d/%3d                      %-5s", m_szName,
                m_szGround, m_byPlayers, m_byMaxPlayers, m_szLabel);
}
