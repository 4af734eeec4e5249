// What the event library uses of the game program, the GUI library and the
// network library. The library is loaded into the program, so these resolve
// to the program's exports and to the libraries the program has loaded.
// Test programs that link the library's core without the GUI or the network
// library link stand-ins of their own (tests/support/).
#pragma once

#include "net/game/gameloaders.h"
#include "net/game/roomrecords.h"
#include "platform/system/types.h"

struct CHARACTER;
struct POINT_DUMMY;
struct __3DCOORD;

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
// The character id of display index (1 to the number of robots).
int GetCharacterID(int index);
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
// ---- Game program: the mission machine and built-ins ----
// Frees the scene (arena and characters).
void ReleaseScene();
// The character plays its defeat gesture.
void ShowChrLostGesture(CHARACTER* character);
// The character's armour; 0 for null.
int GetCharacterArmor(CHARACTER* character);
// Its controller selects the first weapon.
void SelectFirstWeapon(CHARACTER* character);
// Sets the character's shown flag.
void ShowCharacter(CHARACTER* character, bool show);
// Marks a loaded object as not taking part in the match.
void SetCharacterToNPC(CHARACTER* character, bool npc);
// The centre of the character's world bounding box; false for null.
bool GetCharacterCenter(CHARACTER* character, __3DCOORD* centre);
void SetCharacterPosition(CHARACTER* character, __3DCOORD* point);
void SetCharacterDirection(CHARACTER* character, __3DCOORD* direction);
// Characters of PlayerList that are not NPCs, have armour 1 or more and
// belong to the team.
int CountLiveTeamCharacters(int team);
// The name of the first input bound to the control item: "" when it has
// none, null when no item has that name.
const char* GetControlKeyName(const char* item);
// The camera plays a motion: the camera character's current frame is
// below the length of its current motion.
bool IsCameraMotionPlaying();
// The camera character plays the motion at (x, y, z).
void SetCameraMotionHandler(int motion, float x, float y, float z, bool loop);
// Non-zero while the key is down this frame (bit 7), by DirectInput code.
extern BYTE Key[256];

// ---- GUI library ----
// Formats one line and appends it to the script console.
void GUI_ScriptMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void GUI_ShowScriptPanel(bool show);
bool GUI_NextDialog(const char* name);
bool GUI_CreateDialog(const char* id);
bool GUI_DestroyDialog(const char* id);
bool GUI_PrevDialog(int n, bool reopen);
bool GUI_PumpDialog();
// The HUD's time-limit text: 1 unlimited, 2 time over, 3 seconds left.
void GUI_TimerMessage(int kind, int seconds);
// A chat line in that colour, prefixed with the sender when there is one.
void GUI_ChatMessage(unsigned long argb, char* text, char* sender);
// Appends a line to the open briefing's objective text.
void GUI_NextString(char* text, unsigned long colour);
// The GUI's option record i (its left and right ids are the option's id),
// null past the table.
SGUI_OptionInfo* GUI_GetOptionInfo(int i);

// ---- Network library ----
int NET_Init(bool server, char* address, bool localGame, bool enableGLMaker);
int NET_Release();
// The id of the game this process joins or hosts; a LAN host checks it.
extern DWORD server_guid;
extern bool NET_bLocalGame;
// A random robot id and a random option id of those on offer.
int NET_GetRandomChrID();
int NET_GetRandomOptWeaponID();
