// The room records that the GUI's info tables hold and the network library
// reads and fills: one per room slot, the room's game settings, and the
// special-equipment options that can be carried as weapons. Their layout is
// fixed (the sizes are checked) because both libraries share the tables in
// place.
#pragma once

#include <cstdint>

struct SGUI_ClientInfo {
  std::int32_t nKind;  // 0 open slot or player, 1 computer player, 2 closed
  char szName[256];
  std::int32_t nCharacterId;  // 0 random
  std::int32_t nLeftOptionId;  // -1 none, 0 random
  std::int32_t nRightOptionId;
  std::int32_t nTeam;  // team colour index, or 1000 + slot
  std::int32_t nRank;  // -1 for a computer player
  std::uint8_t byReady;
  std::uint8_t abyPad[3];
};
static_assert(sizeof(SGUI_ClientInfo) == 284);

struct SGUI_ServerInfo {
  char szRoomName[256];
  char szRoomPassword[256];
  char szMap[256];
  std::int32_t nMode;
  std::int32_t nFragLimit;
  std::int32_t nTimeLimit;  // minutes
  std::int32_t nRandomOptions;  // 0, 1 or 2
  std::int32_t nSpawnArmour;
  std::int32_t nSpawnShield;
  std::uint8_t abyReserved[16];
};
static_assert(sizeof(SGUI_ServerInfo) == 808);

struct SGUI_OptionInfo {
  std::uint8_t byValid;
  std::uint8_t abyPad[3];
  std::int32_t nIndex;
  char szName[50];
  char szDescription[50];
  char szIcon[50];
  char szLargeIcon[50];
  std::int32_t nLeftId;
  std::int32_t nRightId;
};
static_assert(sizeof(SGUI_OptionInfo) == 216);
