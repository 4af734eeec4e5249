// The info tables that the screens, the network library and the event
// library share: eight room-slot records, the room's game settings, the
// special-equipment options that can be carried as weapons, and the team
// colours. Plain static tables of the library, read and written in place
// through the returned pointers (main thread only).
#pragma once

#include <cstdint>

#include "net/game/roomrecords.h"

inline constexpr int GUI_MAX_CLIENTS = 8;
inline constexpr int GUI_MAX_OPTIONS = 127;
inline constexpr int GUI_MAX_TEAM_COLORS = 8;

// Record i, or null outside 0..7.
SGUI_ClientInfo* GUI_GetClientInfo(int i);
// Resets record i to kind with an empty name and ids -1; false outside 0..7.
bool GUI_InitClientInfo(int i, int kind);
int GUI_GetLocalClientIndex();
bool GUI_SetLocalClientIndex(int i);
SGUI_ServerInfo* GUI_GetServerInfo();
// Fills the option table from the game program's option descriptions.
void GUI_InitOptionInfo();
int GUI_GetNumOptions();
// Record i, or null when i is not below the count.
SGUI_OptionInfo* GUI_GetOptionInfo(int i);
int GUI_GetNumAvailableOptions();
SGUI_OptionInfo* GUI_GetAvailableOptionInfo(int i);
// Copies up to 8 colours and names (names cut to 15 characters).
void GUI_InitTeamColor(int n, unsigned long* colours, char** names);
int GUI_GetNumTeamColor();
// 0xFFFFBD1E / "NONE" for ids of 1000 and above; 0 / "" for an id that names
// no colour.
unsigned long GUI_GetTeamColorByID(int id);
char* GUI_GetTeamColorNameByID(int id);
