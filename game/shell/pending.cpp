// Weak minimal versions of the calls into subsystems this program does not
// have yet (see pending.h). Calls made once at start-up or shutdown write a
// "[pending]" line to the game's log, so a run shows which steps did nothing;
// per-frame calls stay silent. The results are the ones that let the caller
// go on as if the subsystem had nothing to do.
#include "game/shell/pending.h"

#include "game/settings/settingsfile.h"

#include "Engine/log/tolvlog.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/sprite/sprite.h"
#include "Engine/handler/eventhandler.h"
#include "game/world/character.h"

#define QUARN_PENDING __attribute__((weak))

namespace {
void Note(const char* what) { TolvLog.WriteLog("[pending] %s\r\n", what); }
}  // namespace

// ---- Robot controller and camera control: characters get the controller
// that does nothing; control is only recorded. Weapon kinds other than 0 have
// no handler yet.
QUARN_PENDING CCharacterHandler* CreateCharacterHandler(CHARACTER* character, unsigned long) {
  return new CCH_Nothing(character);
}
QUARN_PENDING void ChangeControlCharacter(CHARACTER* character) { pControlCharacter = character; }
QUARN_PENDING MOTION_CONTAINER* GetWeaponMotionContainer(CCharacterHandler*, int) { return nullptr; }
QUARN_PENDING CWeaponHandler* CreateWeaponKindHandler(_WEAPON*, unsigned long) { return nullptr; }
// ---- Network game rules: the armour limit of a local game; item and damage
// decisions of a network game are dropped until the rules exist.
QUARN_PENDING int GetNetClientMaxArmor() { return 100; }
QUARN_PENDING void NetRuleClientItem(int, int, int) {}
QUARN_PENDING void NetRuleClientDamaged(int, int, int, bool) {}

// ---- Ground-decal manager.
QUARN_PENDING void CreateGroundSpot(int) {}
QUARN_PENDING void DeleteGroundSpot() {}

// ---- Special-equipment registry (reads the equipment definitions).
QUARN_PENDING void OPT_InitOption() { Note("OPT_InitOption: no special equipment"); }
QUARN_PENDING void OPT_ReleaseOption() {}
QUARN_PENDING COPT_OptionDesc* OPT_GetDescHead() { return nullptr; }
QUARN_PENDING CWeaponHandler* OPT_GetItem(const char*, _WEAPON*, bool) { return nullptr; }

// ---- Developer console: the program's console commands (world, camera and
// debug switches). Until they exist a line is only logged.
QUARN_PENDING void ProcessCommand(const char* line, int flag) {
  TolvLog.WriteLog("[pending] ProcessCommand '%s' %d: no console commands\r\n", line ? line : "", flag);
}

// ---- Network library: global set-up, the per-frame network steps (1 = go
// on, 0 = nothing to report, -1 = failure) and its debug lines.
QUARN_PENDING int NET_bInitialized = 0;
QUARN_PENDING void NET_GlobalInit() { Note("NET_GlobalInit: no network library"); }
QUARN_PENDING void NET_GlobalRelease() {}
QUARN_PENDING int NET_BeginFrame() { return 1; }
QUARN_PENDING int Server_Frame() { return 0; }
QUARN_PENDING void NET_Release() {}
QUARN_PENDING int Client_Read() { return 0; }
QUARN_PENDING int Client_Write() { return 0; }
QUARN_PENDING int NET_EndFrame() { return 0; }
QUARN_PENDING void DebugMsg(const char*, ...) {}
QUARN_PENDING void ShowDebugMsg() {}
QUARN_PENDING void Client_RequestTextMsg(char*) {}

// ---- Scene pass: without a ground or characters there is nothing to draw,
// process or release. ClearRenderStuff empties the queues that exist.
QUARN_PENDING void RenderScene(int, D3DMATRIX*) {}
QUARN_PENDING void ReleaseSceneAtOnce() {}
QUARN_PENDING void ClearRenderStuff() {
  DeleteAlphaStack();
  ClearFrameBitmapStack();
}
// Restores the screen surfaces and takes the keyboard and mouse back.
QUARN_PENDING int RestoreScene() {
  RestoreScreen();
  if (lpDIKeyboard) lpDIKeyboard->Acquire();
  if (lpDIMouse) lpDIMouse->Acquire();
  return 1;
}
QUARN_PENDING void ProcessAllCharacters() {}
QUARN_PENDING void ControlCharacterInput() {}
QUARN_PENDING bool GetControlCharacterStatus(const char**, int*, int*) { return false; }
QUARN_PENDING DWORD dwShowGroundObjectCount = 0;
