#include "game/world/itemlink.h"

#include <strings.h>

#include <unordered_set>

#include "Engine/waypoint/pdummygraph.h"
#include "Engine/waypoint/pointdummy.h"

namespace {

struct ItemChain {
  PDUMMY_LINK* first = nullptr;
  PDUMMY_LINK* last = nullptr;
  // Item places already in the chain: two links to one place chain it once,
  // so the chain never closes on itself before its end.
  std::unordered_set<POINT_DUMMY*> chained;
};

bool IsItemPlace(const POINT_DUMMY* d) { return d && d->name && strncasecmp(d->name, "item", 4) == 0; }

int ChainLinksOf(POINT_DUMMY* d, unsigned long user) {
  auto* chain = reinterpret_cast<ItemChain*>(user);
  for (int i = 0; i < d->linkCount; ++i) {
    PDUMMY_LINK* link = d->links[i];
    if (!link || link->nextItem || !IsItemPlace(link->to) || link == chain->last) continue;
    if (!chain->chained.insert(link->to).second) continue;
    if (chain->last)
      chain->last->nextItem = link;
    else
      chain->first = link;
    chain->last = link;
  }
  return 1;
}

}  // namespace

void InitItemLink() {
  POINT_DUMMY* root = GetRootPDummy();
  if (!root) return;
  ItemChain chain;
  TraversePDummyGraph(root, ChainLinksOf, reinterpret_cast<unsigned long>(&chain));
  if (chain.last && root->linkCount > 0 && root->links[0]) chain.last->nextItem = root->links[0];
}
