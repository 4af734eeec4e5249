// What the event library uses of the game program, the GUI library and the
// network library. The library is loaded into the program, so these resolve
// to the program's exports and to the libraries the program has loaded;
// those that do not exist yet have minimal versions in pending.cpp.
#pragma once

#include "net/game/gameloaders.h"
#include "platform/system/types.h"

struct CHARACTER;
struct POINT_DUMMY;

// ---- Game program ----
// Simulated milliseconds of the current frame (the script clock's source).
extern DWORD dwV3DCurrentFrameTick;
// The whole file of `path` from the data archive in a new block; false,
// with nothing allocated, when there is none.
bool GetFileImageInDVA(char* path, void** image, unsigned long* size);
bool ReleaseFileImage(void* image);
void UpdateDVA();
void RebuildDVA();
// Requests a restart of the program (null: the same command line).
void Restart(char* commandLine);
// The program's console interpreter for lines the library does not handle.
void ProcessCommand(const char* line, int flag);
// The first character of the scene with that name (ignoring case), or null.
CHARACTER* FindCharacterByName(char* name);
void StopBGM();
// ---- Game program: the scene, for the mission built-ins ----
// Non-zero while a game scene is active.
extern int bSceneActive;
// Time of the current frame; set to GetRealTime() after a load so that the
// load does not count as frame time.
extern DWORD dwCurrentTime;
DWORD GetRealTime();
// Character id of a type name, -1 when unknown.
int GetCharacterID(char* name);
// A character of a type given by name, added to the scene; null on failure.
CHARACTER* LoadCharacter(char* name);
// Copies the name (cut to the character's name field) and sets the team.
void SetCharacterName(CHARACTER* character, const char* name);
void SetCharacterTeam(CHARACTER* character, int team);
// Gives the local player control of the character (null: the camera).
void ChangeControlCharacter(CHARACTER* character);
// Places the character at start point index; null for an invalid index.
POINT_DUMMY* SetCharacterStartPosition(CHARACTER* character, int index);
void PlayMainBGM();
void PlayCharacterBGM();

// ---- GUI library ----
// Formats one line and appends it to the script console.
void GUI_ScriptMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void GUI_ShowScriptPanel(bool show);
void GUI_NextDialog(const char* name);
bool GUI_CreateDialog(const char* id);
bool GUI_DestroyDialog(const char* id);

// ---- Network library ----
int NET_Init(bool server, char* address, bool localGame, bool enableGLMaker);
int NET_Release();
// The id of the game this process joins or hosts; a LAN host checks it.
extern DWORD server_guid;
extern bool NET_bLocalGame;
