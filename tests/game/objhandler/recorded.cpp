#include "tests/game/objhandler/recorded.h"

#include "game/effect/eventscript.h"
#include "game/world/queries.h"
#include "game/world/robot.h"
#include "game/shell/pending.h"
#include "game/world/character.h"

namespace objhtest {
std::vector<KNOCK> aKnocks;
bool bOverheated = false;
}  // namespace objhtest

void AddES_Splash(CHARACTER* c, __3DCOORD* push, int frames) { objhtest::aKnocks.push_back({c, *push, frames, false}); }

int NET_Effect_KnockBack(CHARACTER* c, __3DCOORD* push, unsigned char frames) {
  objhtest::aKnocks.push_back({c, *push, frames, true});
  return 1;
}

bool IsCharacterOverheated(CHARACTER*) { return objhtest::bOverheated; }

bool CheckAllyRelation(CHARACTER* a, CHARACTER* b) {
  if (!a || !b || a->npc || b->npc) return false;
  return a->team == b->team;
}
