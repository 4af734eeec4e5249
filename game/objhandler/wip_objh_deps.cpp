// Weak stand-ins: the real definitions replace them at link time.
#include "game/objhandler/wip_objh_deps.h"

#include "game/world/character.h"

__attribute__((weak)) void AddES_Splash(CHARACTER*, __3DCOORD*, int) {}
__attribute__((weak)) bool CheckAllyRelation(CHARACTER* a, CHARACTER* b) {
  if (!a || !b || a->npc || b->npc) return false;
  return a == b || a->team == b->team;
}
__attribute__((weak)) bool IsCharacterOverheated(CHARACTER*) { return false; }
