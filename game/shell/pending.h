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

// ---- Robot controller, camera control, weapon kinds ------------------------
struct CHARACTER;
struct _WEAPON;
struct MOTION_CONTAINER;
class CCharacterHandler;
class CWeaponHandler;
// The controller of a character of that type (the robot's is not built yet:
// every type gets the controller that does nothing).
CCharacterHandler* CreateCharacterHandler(CHARACTER* character, unsigned long type);
// Hands the local player's control to the character (null: none).
void ChangeControlCharacter(CHARACTER* character);
// The robot controller's motion container of a weapon; null without one.
MOTION_CONTAINER* GetWeaponMotionContainer(CCharacterHandler* controller, int index);
// The handler of a weapon kind other than 0; null until the kinds exist.
CWeaponHandler* CreateWeaponKindHandler(_WEAPON* weapon, unsigned long type);
// The network game's rules: the match's maximum armour, and the item and
// damage decisions sent to the game-rules server.
int GetNetClientMaxArmor();
void NetRuleClientItem(int slot, int armor, int shield);
void NetRuleClientDamaged(int damage, int victimSlot, int attackerSlot, bool flag);

// ---- Ground spots ------------------------------------------------------------
void CreateGroundSpot(int spots);
void DeleteGroundSpot();

// ---- Special equipment -----------------------------------------------------
void OPT_InitOption();
void OPT_ReleaseOption();
// COPT_OptionDesc and OPT_GetDescHead: declared with what the GUI framework
// uses of the program (gui/framework/services.h).
// A new item of the named special equipment for the weapon; null when none.
CWeaponHandler* OPT_GetItem(const char* name, _WEAPON* weapon, bool right);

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

