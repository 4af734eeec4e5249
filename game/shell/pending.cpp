// Weak minimal versions of the calls into subsystems this program does not
// have yet (see pending.h). Calls made once at start-up or shutdown write a
// "[pending]" line to the game's log, so a run shows which steps did nothing;
// per-frame calls stay silent. The results are the ones that let the caller
// go on as if the subsystem had nothing to do.
#include "game/shell/pending.h"

#include <cstdarg>
#include <cstdio>

#include "game/settings/settingsfile.h"

#include "Engine/log/tolvlog.h"
#include "Engine/handler/eventhandler.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/character.h"
#include "game/world/charweapon.h"

#define QUARN_PENDING __attribute__((weak))

namespace {
void Note(const char* what) { TolvLog.WriteLog("[pending] %s\r\n", what); }
}  // namespace

// ---- Without the missile launcher a target block holds one slot.
QUARN_PENDING int GetMissileTubeCount(CWeaponHandler*) { return 1; }
// ---- Network game rules: the armour limit of a local game; item and damage
// decisions of a network game are dropped until the rules exist.
QUARN_PENDING int GetNetClientMaxArmor() { return 100; }
QUARN_PENDING void NetRuleClientItem(int, int, int) {}
QUARN_PENDING void NetRuleClientDamaged(int, int, int, bool) {}

// ---- Special-equipment registry (reads the equipment definitions).
QUARN_PENDING void OPT_InitOption() { Note("OPT_InitOption: no special equipment"); }
QUARN_PENDING void OPT_ReleaseOption() {}
QUARN_PENDING COPT_OptionDesc* OPT_GetDescHead() { return nullptr; }
QUARN_PENDING CWeaponHandler* OPT_GetItem(const char*, _WEAPON*, bool) { return nullptr; }
QUARN_PENDING void OPT_GetNameByID(int, char* out) {
  if (out) out[0] = 0;
}

// ---- Network library: the console's loss-rate commands, until the
// program sets its managers' loss rates itself.
QUARN_PENDING void SetNetServerLossRate(int) {}
QUARN_PENDING void SetNetClientLossRate(int) {}
// Without the network library no request can be sent.
QUARN_PENDING int NET_FireWeapon(CWeaponHandler*, ...) { return -1; }
// The library's own search, over the selectable weapons and then the
// always-active ones, until its lists by kind exist.
QUARN_PENDING CWeaponHandler* GetWeaponHandler(CHARACTER* character, int type, int n) {
  if (!character || n < 0) return nullptr;
  for (CList<_WEAPON*>* list : {&character->weapons, &character->activeWeapons})
    for (auto* node = list->GetHead(); node; node = node->next) {
      CWeaponHandler* h = node->value ? node->value->handler : nullptr;
      if (h && h->GetType() == type && n-- == 0) return h;
    }
  return nullptr;
}
// Without the network library no knock-back message goes out (a network game
// cannot run without it either).
QUARN_PENDING int NET_Effect_KnockBack(CHARACTER*, __3DCOORD*, unsigned char) { return 1; }

// ---- Pick-up items: until the item handlers exist no handler takes a number.
QUARN_PENDING void SetItemHandlerIndex(CObjectHandler*, int) {}

// ---- GUI library: until the HUD radar exists there is no mark to change.
QUARN_PENDING void GUI_SetRadarState(unsigned long, unsigned long) {}
