#include "tests/game/objhandler/recorded.h"

#include "game/effect/eventscript.h"
#include "net/game/netquarn.h"
#include "game/world/character.h"

namespace objhtest {
std::vector<KNOCK> aKnocks;

void CollectKnocks(CHARACTER* c) {
  for (auto* n = c->effectHandlers.GetHead(); n;) {
    // The successor is read first, because the node may be gone after RemoveNode.
    auto* next = n->next;
    if (auto* splash = dynamic_cast<CES_Splash*>(n->value)) {
      aKnocks.push_back({c, splash->GetPush(), splash->GetFrames(), false});
      delete splash;
      c->effectHandlers.RemoveNode(n);
    }
    n = next;
  }
}
}  // namespace objhtest

// A network game's knock-back message is recorded instead of sent.
int NET_Effect_KnockBack(CHARACTER* c, __3DCOORD* push, unsigned char frames) {
  objhtest::aKnocks.push_back({c, *push, frames, true});
  return 1;
}
