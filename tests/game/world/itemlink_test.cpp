// The item places of the waypoint graph are chained in walk order through
// the links that lead to them, the last one leading back to the root's
// first link; a place reached by two links is chained once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Engine/waypoint/pointdummy.h"
#include "game/world/itemlink.h"

namespace {

struct Graph {
  POINT_DUMMY dummies[5] = {};
  PDUMMY_LINK links[5] = {};
  std::string names[5] = {"root", "Item_armor1", "corridor", "item random2", "ITEMSHOP"};
  PDUMMY_LINK* slots[5][4] = {};
  int used = 0;
  Graph() {
    for (int i = 0; i < 5; ++i) {
      dummies[i].name = names[i].data();
      dummies[i].links = slots[i];
      dummies[i].linkCapacity = 4;
    }
    SetRootPDummy(&dummies[0]);
  }
  ~Graph() { SetRootPDummy(nullptr); }
  PDUMMY_LINK* Link(int from, int to) {
    PDUMMY_LINK* l = &links[used++];
    std::snprintf(l->name, sizeof l->name, "link%d", used);
    l->from = &dummies[from];
    l->to = &dummies[to];
    dummies[from].links[dummies[from].linkCount++] = l;
    return l;
  }
};

TEST(ItemLink, ItemPlacesAreChainedInWalkOrderAndCloseOnTheRoot) {
  Graph g;
  PDUMMY_LINK* toArmor = g.Link(0, 1);     // root -> Item_armor1
  PDUMMY_LINK* toCorridor = g.Link(0, 2);  // root -> corridor
  PDUMMY_LINK* toRandom = g.Link(2, 3);    // corridor -> item random2
  PDUMMY_LINK* again = g.Link(2, 1);       // corridor -> Item_armor1 (chained already)
  PDUMMY_LINK* toShop = g.Link(3, 4);      // item random2 -> ITEMSHOP
  InitItemLink();
  EXPECT_EQ(toArmor->nextItem, toRandom);
  EXPECT_EQ(toRandom->nextItem, toShop);
  EXPECT_EQ(toShop->nextItem, toArmor);  // the root's first link
  EXPECT_EQ(again->nextItem, nullptr);
  EXPECT_EQ(toCorridor->nextItem, nullptr);
}

TEST(ItemLink, AGraphWithoutRootOrItemsChainsNothing) {
  SetRootPDummy(nullptr);
  InitItemLink();  // nothing to walk
  Graph g;
  PDUMMY_LINK* l = g.Link(0, 2);
  InitItemLink();
  EXPECT_EQ(l->nextItem, nullptr);
}

}  // namespace
