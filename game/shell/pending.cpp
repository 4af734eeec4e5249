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

// ---- Network game rules: the armour limit of a local game.
QUARN_PENDING int GetNetClientMaxArmor() { return 100; }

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

