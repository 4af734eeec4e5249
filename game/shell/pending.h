// Minimal versions of what the shell, the frame loop and the input code call
// in subsystems that do not exist in this program yet: characters, effects,
// special equipment, the event library binding, the network library,
// missions, the scene pass and the control bindings. Each is defined weak in
// pending.cpp, so the subsystem's own definition takes its place as soon as
// it is linked into the program; the network library, which arrives as a
// shared library, must remove its entries from pending.cpp when it is bound.
#pragma once
// The GUI library is real (libquarn_gui.so); its exports come from its header.
#include "gui/framework/gui.h"
#include "gui/framework/services.h"
#include "game/missions/mission.h"
#include "game/shell/eventlib.h"
#include "platform/graphics/d3dtypes.h"

// ---- Global game objects and characters ------------------------------------
// Clears the 1000 character slots and the network buffer pointer.
void ClearCharacterTable();
// Gives the camera character its body and resets its motion state.
void LoadCameraCharacter();
void InitCharacterInfo();
int GetNumCharacters();
// Takes a reference of character `id` of the character directory into the
// precache slot `id`; gives every held reference back.
void PrecacheCharacter(int id);
void ReleasePrecacheCharacters();

// ---- Ground spots, projectile paths, effects -------------------------------
void CreateGroundSpot(int spots);
void DeleteGroundSpot();
void MakeGlobalTossList(int count);
void ReleaseGlobalTossList();
int GetGlobalTossCount();
void InitEffectList();
void ReleaseEffectList();

// ---- Special equipment -----------------------------------------------------
void OPT_InitOption();
void OPT_ReleaseOption();
// COPT_OptionDesc and OPT_GetDescHead: declared with what the GUI framework
// uses of the program (gui/framework/services.h).

// ---- Developer console -----------------------------------------------------
// Runs one console command line that the event library did not handle.
void ProcessCommand(const char* line, int flag);

// ---- Network library -------------------------------------------------------
extern int NET_bInitialized;
void NET_GlobalInit();
void NET_GlobalRelease();
int NET_BeginFrame();
int Server_Frame();
void NET_Release();
int Client_Read();
int Client_Write();
int NET_EndFrame();
void DebugMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ShowDebugMsg();
void Client_RequestTextMsg(char* text);

// ---- Scene pass and per-frame character processing -------------------------
void RenderScene(int flag, D3DMATRIX* matrix);
void ReleaseSceneAtOnce();
void ClearRenderStuff();
int RestoreScene();
// Runs every character of the player list (ProcessCharacter).
void ProcessAllCharacters();
// The controlled character's controller and weapons take this frame's input.
void ControlCharacterInput();
// Name, armour and shield of the controlled character; false without one.
bool GetControlCharacterStatus(const char** name, int* armour, int* shield);
extern DWORD dwShowGroundObjectCount;

