// What the game network library uses of the game program and of the GUI
// library. The library is loaded into the program, so these resolve to the
// program's exports and to the GUI library the program has loaded; tests
// link the program's code statically. Those not built yet have minimal
// versions in pending.cpp.
#pragma once

#include <cstdint>

#include "net/game/gameloaders.h"
#include "platform/system/types.h"

struct CHARACTER;

// ---- Game program ----
extern int bServerSystem;  // 1: this process decides the game
extern int bSceneActive;
extern int bSystemMenu, bConsole;
extern DWORD dwCurrentFrameKey, dwPreviousFrameKey;
extern DWORD dwChrStartPointCount;
extern CHARACTER* pControlCharacter;
// The character's network slot (its slot in the match); the game's own
// mark for a character outside the slots otherwise.
int GetNetCharacterSlot(CHARACTER* character);
bool IsStartPositionAvailable(int index, float radius);
void ReleaseScene();
int GetNumCharacters();
int GetNumOptions();
int DestroyAllEventScript();
void ExecuteCommand(char* line);
bool Res_LoadString(int id, char* buffer, int size);

// ---- GUI library ----
// Room slot and game settings records of the GUI's info tables.
struct SGUI_ClientInfo {
  std::int32_t nKind;  // 0 open slot or player, 1 computer player, 2 closed
  char szName[256];
  std::int32_t nCharacterId;   // 0 random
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
  std::int32_t nRandomOptions;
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

int GUI_GetNumAvailableOptions();
SGUI_OptionInfo* GUI_GetAvailableOptionInfo(int i);
SGUI_ClientInfo* GUI_GetClientInfo(int i);
bool GUI_InitClientInfo(int i, int kind);
bool GUI_SetLocalClientIndex(int i);
SGUI_ServerInfo* GUI_GetServerInfo();
bool GUI_MessageBox(char* text, char* caption, unsigned long type, bool (*callback)(unsigned long));
bool GUI_CloseCurrentMessageBox();
bool GUI_NextDialog(const char* id);
bool GUI_CreateDialog(const char* id);
bool GUI_DestroyDialog(const char* id);
// Not built yet (minimal versions in pending.cpp).
void GUI_ChatMessage(unsigned long argb, char* text, char* sender);
void GUI_EnableRoomMenuSlot(int slot, bool own);
void GUI_DisableRoomMenuSlot(int slot);
void GUI_InitLoadingScene();
void GUI_ReleaseLoadingScene();
bool GUI_IsLoadingSceneAlive();
void GUI_EventMessage1(char* text, unsigned long durationMs, unsigned long argb);
void GUI_EventMessage4(char* text, unsigned long durationMs, unsigned long argb);
void GUI_EventMessage5(char* text, unsigned long durationMs, unsigned long argb);
