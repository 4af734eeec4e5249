// The records of the online lobby's three lists: pilots, rooms and
// channels. The lobby client (QUARN_CLT) holds 100 of each; the GUI
// library's list functions fill and read them. Both libraries use the same
// byte layout; integers are little-endian, texts NUL-terminated.
#pragma once

#include <cstddef>
#include <cstdint>

// One pilot of the current channel. A record whose name starts with 0 is
// free.
struct PLAYER_INFO {
  char name[22];
  std::uint16_t wins;
  std::uint16_t losses;
  std::uint8_t unused0[2];
  std::uint32_t score;
  std::uint16_t ranking;  // low 16 bits of the rank position
  std::uint8_t unused1[9];
  std::uint8_t grade;  // class 0..6
  std::uint8_t unused2[4];
};
static_assert(sizeof(PLAYER_INFO) == 48);
static_assert(offsetof(PLAYER_INFO, score) == 28 && offsetof(PLAYER_INFO, ranking) == 32 &&
              offsetof(PLAYER_INFO, grade) == 43);

// One open room of the channel. A record whose title starts with 0 is free.
struct SESSION_INFO {
  char title[20];
  std::uint8_t gameType;  // game mode index
  char mapName[23];
  std::uint8_t hostAddress[4];  // as the lobby's room record stores them
};
static_assert(sizeof(SESSION_INFO) == 48);
static_assert(offsetof(SESSION_INFO, mapName) == 21 && offsetof(SESSION_INFO, hostAddress) == 44);

// One channel. A record whose name starts with 0 is free.
struct CHANNEL_INFO {
  char name[20];
};
static_assert(sizeof(CHANNEL_INFO) == 20);
