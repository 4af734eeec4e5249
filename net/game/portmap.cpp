/*
 * Precomputes which client slot owns each transport port and whether it carries a character or a
 * weapon, and answers lookups from those tables; small helpers pack numbers and move message
 * bytes. NET_InitPortMap has to run first, because the zero-filled tables would name slot 0 as the
 * owner of every port.
 */
#include "net/game/portmap.h"

#include <cstring>

namespace {
int g_anPortClient[NET_PORT_COUNT];
bool g_abPortCharacter[NET_PORT_COUNT];
bool g_abPortWeapon[NET_PORT_COUNT];

bool InMap(int port) { return port >= 0 && port < NET_PORT_COUNT; }
}  // namespace

void NET_InitPortMap() {
  g_anPortClient[0] = -1;
  g_abPortCharacter[0] = false;
  g_abPortWeapon[0] = false;
  for (int port = 1; port < NET_PORT_COUNT; ++port) {
    // Port 45 gives within 4 and slot 44 / 20 = 2, the third short weapon port of slot 2. Offset
    // 1, the message port, sets neither flag.
    int within = (port - 1) % NET_PORTS_PER_SLOT;
    g_anPortClient[port] = (port - 1) / NET_PORTS_PER_SLOT;
    g_abPortCharacter[port] = within == 0;
    g_abPortWeapon[port] = within >= 2;
  }
}

int NET_GetPortID(int slot, int kind, int index) {
  if (slot < 0 || slot >= 8) return -1;
  int base = slot * NET_PORTS_PER_SLOT + 1;
  switch (kind) {
    case 0:
      return base;
    case 1:
      return base + 1;
    case 2:
      return index >= 0 && index < NET_SHORT_WEAPON_PORTS ? base + 2 + index : -1;
    case 3:
      // Slot 1, index 14 gives 21 + 2 + 3 + 14 = 40, the last port before slot 2 starts at 41.
      return index >= 0 && index < NET_LONG_WEAPON_PORTS ? base + 2 + NET_SHORT_WEAPON_PORTS + index : -1;
    default:
      return -1;
  }
}

int NET_GetClientID(int port) { return InMap(port) ? g_anPortClient[port] : -1; }
bool NET_PortCharacter(int port) { return InMap(port) && g_abPortCharacter[port]; }
bool NET_PortWeapon(int port) { return InMap(port) && g_abPortWeapon[port]; }

// Keeps one decimal and cuts the rest: 12.37 becomes 123 and returns as 12.3. The input must stay
// within about 3276 either way to fit a short.
short Float2Short(float f) { return static_cast<short>(f * 10.0f); }
float Short2Float(short s) { return s * 0.1f; }
char Float2Char(float f) { return static_cast<char>(static_cast<int>(f * 100.0f)); }
// The signed cast keeps negative values negative on platforms where plain char is unsigned.
float Char2Float(char c) { return static_cast<signed char>(c) * 0.01f; }
// Works in steps of 128: 1000 becomes 7 and comes back as 896. Only values below 32768 fit the
// byte.
unsigned char Word2Byte(unsigned short w) { return static_cast<unsigned char>(w >> 7); }
unsigned short Byte2Word(unsigned char b) { return static_cast<unsigned short>(b * 128); }

void ReadMsg(void* dst, int n, unsigned char** cursor) {
  std::memcpy(dst, *cursor, n);
  *cursor += n;
}

void WriteMsg(void* src, int n, unsigned char** cursor) {
  std::memcpy(*cursor, src, n);
  *cursor += n;
}

char* GoNextPosition(char* text, int n) {
  for (int i = 0; i < n; ++i) {
    char* colon = std::strchr(text, ':');
    if (!colon) return text + std::strlen(text);
    text = colon + 1;
  }
  return text;
}
