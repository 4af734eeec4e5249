// The fixed map of the game's 161 transport ports: port 0 is each
// connection's own port; client slot c (0..7) owns ports c x 20 + 1 (its
// character), + 2 (its messages), + 3 to + 5 (three short weapon ports) and
// + 6 to + 20 (fifteen long weapon ports). Also the number-packing helpers
// the records and the game modes share.
#pragma once

constexpr int NET_PORT_COUNT = 161;
constexpr int NET_PORTS_PER_SLOT = 20;
constexpr int NET_SHORT_WEAPON_PORTS = 3;
constexpr int NET_LONG_WEAPON_PORTS = 15;

// Fills the three per-port tables; call once before the others.
void NET_InitPortMap();
// kind 0 character, 1 message, 2 short weapon (index 0..2), 3 long weapon
// (index 0..14); -1 for another kind, a slot outside 0..7 or an index out
// of range.
int NET_GetPortID(int slot, int kind, int index);
// The slot owning the port; -1 for port 0 or a port outside the map.
int NET_GetClientID(int port);
bool NET_PortCharacter(int port);
bool NET_PortWeapon(int port);

short Float2Short(float f);
float Short2Float(short s);
char Float2Char(float f);
float Char2Float(char c);
unsigned char Word2Byte(unsigned short w);
unsigned short Byte2Word(unsigned char b);
// Copy n bytes from or to a moving cursor (which advances by n).
void ReadMsg(void* dst, int n, unsigned char** cursor);
void WriteMsg(void* src, int n, unsigned char** cursor);
// The text just past its n-th colon; the text itself when n < 1. A text
// with fewer colons gives its end (an empty text), never a read past it.
char* GoNextPosition(char* text, int n);
