// What the game network library uses of the game program and of the GUI
// library. The library is loaded into the program, so these resolve to the
// program's exports and to the GUI library the program has loaded; tests
// link the program's code statically.
#pragma once

#include <cstdint>

#include "net/game/gameloaders.h"
#include "net/game/roomrecords.h"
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
// The view of a network match while the player waits for its first spawn:
// the camera flies the arena's respawn camera motion when there is one and
// the camera body can fly it; else the player's control is taken and the
// camera looks down 30 degrees from (0, 250, -200).
void SetNetMatchStartView();
int GetNumCharacters();
// The robot id of a selection index of the robot choosers (0, the random
// choice, stays 0; 1..8 give 1, 2, 5, 6, 3, 4, 7, 8; larger as they are).
int GetCharacterID(int index);
int GetNumOptions();
int DestroyAllEventScript();
void ExecuteCommand(char* line);
bool Res_LoadString(int id, char* buffer, int size);

// ---- GUI library ----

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
// The in-match chat and the timed message lines (see gui/framework/gui.h).
void GUI_ChatMessage(unsigned long argb, char* text, char* sender);
void GUI_EventMessage1(char* text, unsigned long durationMs, unsigned long argb);
void GUI_EventMessage4(char* text, unsigned long durationMs, unsigned long argb);
void GUI_EventMessage5(char* text, unsigned long durationMs, unsigned long argb);
// The room slots of the room screen and the loading scene.
void GUI_EnableRoomMenuSlot(int slot, bool own);
void GUI_DisableRoomMenuSlot(int slot);
void GUI_InitLoadingScene();
void GUI_ReleaseLoadingScene();
bool GUI_IsLoadingSceneAlive();
