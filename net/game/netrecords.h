// The game protocol's records. Each travels as a change mask followed by
// only the fields the mask names, written against the copy the sender kept
// of what it sent last; the reader applies an update on top of its own copy.
// Readers check every update whole before they take any of it: an update
// that ends early or carries a value outside its field's range is malformed
// (-1) and leaves the record unchanged.
#pragma once

#include <cstdint>

#include "platform/system/types.h"

class CNetReliable;
class CNetBuf;
struct CHARACTER;

// One player's settings, as the room and the match know them.
struct SClientInfo {
  static constexpr int NAME_SIZE = 51;
  static constexpr int MAX_OPTIONS = 256;
  // Marks a character or option id that was drawn at random.
  static constexpr DWORD RANDOM_MARK = 0x80;

  BYTE byKind;  // 1 player, 2 computer player
  char szName[NAME_SIZE];
  DWORD dwCharacterId;  // 1..count; RANDOM_MARK in the low byte: drawn at random
  DWORD dwTeam;         // team number; 1000 + slot in modes without team colours
  BYTE byOptionCount;
  BYTE abyOptionIds[MAX_OPTIONS];  // left, then right; 0 none; bit 7 drawn at random
  BYTE byReady;
  short sKills;
  short sDeaths;
  BYTE byGrade;

  void Clear();
  // The fields that differ from previous, one mask bit each; 0xFFFF
  // without previous. A changed grade gives 0x00FF whatever else differs.
  WORD MakeFlag(const SClientInfo* previous) const;
  // Writes the mask and the fields it names, after the lead bytes (the
  // message id and slot) in the same port write, so the record never
  // straddles two messages; 1, or -1 when the port refuses it (the port
  // keeps what it had).
  int Write(CNetReliable* port, WORD mask, const BYTE* lead = nullptr, int leadLen = 0) const;
  // Applies one update; 1, or -1 (record unchanged) when it is malformed.
  int Read(CNetReliable* port);
};

// The room's settings.
struct SServerInfo {
  static constexpr int TEXT_SIZE = 255;
  static constexpr int GROUND_SIZE = 258;

  BYTE byMask;  // the fields a write carries; the server's copy has all set
  BYTE byMode;  // 5 bits: game mode index
  BYTE byOpen;  // 1 bit: players may join a running game
  BYTE byRandomOptions;  // 2 bits: 0, 1 or 2 option weapons drawn at random
  char szRoomName[TEXT_SIZE];
  char szRoomPassword[TEXT_SIZE];
  WORD wFragLimit;  // 0 none
  WORD wTimeLimit;  // minutes; 0 none
  WORD wSpawnArmour;
  WORD wSpawnShield;
  char szGroundFile[GROUND_SIZE];

  void Clear();
  // The packed byte: mode << 3 | open << 2 | random options.
  BYTE GetPacked() const;
  void SetPacked(BYTE packed);
  int Write(CNetReliable* port) const;
  // 1, or -1 (record unchanged) when the update is malformed.
  int Read(CNetReliable* port);
};

// A character's status as its own client sees it.
struct SChrStatus {
  static constexpr BYTE ARMOUR = 0x01;
  static constexpr BYTE SHIELD = 0x02;
  static constexpr BYTE HEAT = 0x04;
  static constexpr BYTE POSITION = 0x08;
  static constexpr BYTE OVERHEATED = 0x20;
  static constexpr BYTE DAMAGED = 0x40;
  static constexpr BYTE RESPAWN_PENDING = 0x80;

  BYTE byMask;
  WORD wArmour;
  BYTE byShield;
  short sHeat;
  float afPosition[3];

  void Clear();
  // Keeps bits 3-7 of the mask as the caller set them, sets bits 0-2 for
  // the fields that differ from previous and writes mask and fields after
  // the lead bytes (the message id), all in one port write.
  int Write(CNetReliable* port, const SChrStatus* previous, const BYTE* lead = nullptr, int leadLen = 0);
  int Read(CNetReliable* port);
};

// A character's position and facing, sent unreliably against a base.
struct SChrState {
  static constexpr BYTE POS_BYTES = 0x01;
  static constexpr BYTE POS_FLOATS = 0x02;
  static constexpr BYTE DIR1_BYTE = 0x04;
  static constexpr BYTE DIR1_WORD = 0x08;
  static constexpr BYTE DIR2_BYTE = 0x10;
  static constexpr BYTE DIR2_WORD = 0x20;
  static constexpr BYTE ACTION = 0x40;
  static constexpr BYTE EXTRA = 0x80;
  // The mask of a record written without a base.
  static constexpr BYTE FULL = POS_FLOATS | DIR1_WORD | DIR2_WORD | ACTION | EXTRA;

  float afPosition[3];
  WORD wDir1;
  WORD wDir2;
  BYTE byAction;
  BYTE byExtra;

  BYTE MakeFlag(const SChrState* base) const;
  static BYTE MakeDirFlag(WORD value, WORD base, BYTE byteBit, BYTE wordBit);
  // Bytes written; -1 (buffer unchanged past what fitted) when it does not fit.
  int Write(CNetBuf* buf, const SChrState* base) const;
  // Bytes read; -1 (record unchanged) when the datagram ends early.
  int Read(CNetBuf* buf, const SChrState* base);
};

// A character's action bits: weapon handler index, aiming, special state,
// booster.
struct SActionState {
  static constexpr BYTE WEAPON_MASK = 0x07;
  static constexpr BYTE NO_AIMING = 0x10;
  static constexpr BYTE SPECIAL = 0x40;
  static constexpr BYTE BOOSTER = 0x80;

  BYTE byState;

  int Write(CNetBuf* buf) const;
  int Read(CNetBuf* buf);
};
