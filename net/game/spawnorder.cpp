// Random numbers shared by the network game, and the order in which the
// server hands out start points: blocks of fresh random permutations, so
// that every start point is used once before any is used again.
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "platform/system/clock.h"
#include "platform/system/crand.h"

namespace {
int g_nRange = 1;
int g_nLastOption = 0;
int g_anSpawn[NET_SPAWN_TABLE];
int g_nSpawnCursor = 0;
}  // namespace

void NET_InitRandomizer(int range) {
  g_nRange = range > 0 ? range : 1;
  plat::SRand(plat::TimeGetTime());
}

int NET_GetRandomInt() { return plat::Rand() % g_nRange; }

int NET_GetRandomChrID() {
  int n = GetNumCharacters();
  return n > 0 ? plat::Rand() % n + 1 : 1;
}

int NET_GetRandomOptWeaponID() {
  int n = GetNumOptions();
  if (n < 1) return 0;
  int id = plat::Rand() % n + 1;
  // With a single option there is nothing else to draw.
  while (n > 1 && id == g_nLastOption) id = plat::Rand() % n + 1;
  g_nLastOption = id;
  if (id - 1 >= GUI_GetNumAvailableOptions()) return 0;
  SGUI_OptionInfo* info = GUI_GetAvailableOptionInfo(id - 1);
  return info ? info->nIndex + 1 : 0;
}

void NET_InitSpawnPos(int n) {
  if (n <= 0) return;
  int i = 0;
  for (; i + n <= NET_SPAWN_TABLE; i += n) {
    int* block = g_anSpawn + i;
    for (int k = 0; k < n; ++k) block[k] = k;
    for (int k = 0; k < n - 1; ++k) {
      int j = k + plat::Rand() % (n - k);
      int t = block[k];
      block[k] = block[j];
      block[j] = t;
    }
  }
  for (int k = 0; i < NET_SPAWN_TABLE; ++i, ++k) g_anSpawn[i] = k;
  g_nSpawnCursor = 0;
}

int NET_GetNextSpawnPos() {
  int v = g_anSpawn[g_nSpawnCursor];
  g_nSpawnCursor = (g_nSpawnCursor + 1) % NET_SPAWN_TABLE;
  return v;
}
