// One game of the LAN browser: the record a host announces and a listing
// machine keeps. It is also the wire record, read and written through a
// transport datagram; which fields a record carries is said by its flags.
#pragma once

#include "platform/system/types.h"

class CNetBuf;

class CGameListItem {
 public:
  // Flag bits: which fields a record carries. The port travels whenever the
  // flags are 32 or more (any of the three top bits).
  enum : BYTE {
    FLAG_VERSION = 1,
    FLAG_NAME = 2,
    FLAG_ADDRESS = 4,
    FLAG_MAXIMUM = 8,
    FLAG_TYPE = 16,
    FLAG_PORT = 32,
    FLAG_PLAYERS = 64,
    FLAG_GROUND = 128,
  };
  static constexpr BYTE m_version = 1;
  static constexpr int NAME_LENGTH = 24;
  static constexpr int GROUND_LENGTH = 9;

  // Id 0, no flags, empty names, label "none".
  CGameListItem();
  CGameListItem(const CGameListItem&) = default;
  // Copies every field, the label included.
  CGameListItem& operator=(const CGameListItem&) = default;
  // The same game: same address and same id.
  bool operator==(const CGameListItem& other) const;

  // Copy the text, cut to NAME_LENGTH / GROUND_LENGTH characters.
  void SetName(const char* name);
  void SetGNDName(const char* name);
  // label points to a constant text that outlives the item.
  void SetListenerType(const char* label) { m_szLabel = label; }

  // Reads one record. Fields whose bit is clear keep their value, except
  // the address, which becomes the datagram sender's when bit 4 is clear.
  // 1; -1 for a record cut short (the item may be partly changed then).
  int Read(CNetBuf* buf);
  // Writes the record the flags describe; 1, or -1 when it does not fit.
  int Write(CNetBuf* buf) const;
  // Copies the fields that other's flags carry; returns other's flags.
  BYTE Update(const CGameListItem& other);

  // The column heading and this item's row of a text listing, each into a
  // buffer of `size` characters (always terminated).
  static void GetTitle(char* out, int size);
  void ToString(char* out, int size) const;

  DWORD m_dwId = 0;
  BYTE m_byFlags = 0;
  char m_szName[NAME_LENGTH + 1] = {};
  BYTE m_abyAddress[4] = {};  // a, b, c, d of a.b.c.d
  WORD m_wPort = 0;
  BYTE m_byGameType = 0;  // mode number
  BYTE m_byMaxPlayers = 0;
  BYTE m_byPlayers = 0;
  char m_szGround[GROUND_LENGTH + 1] = {};
  const char* m_szLabel;  // "none", "LAN" or "INET"
};
