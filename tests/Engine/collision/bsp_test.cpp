/*
 * Loads BSP chunks assembled byte by byte and compares the nodes, refusals, edits and walks that
 * come out with values worked out by hand. BspBytes writes the records, LoadedBsp reads them and
 * releases the tree at the end of its scope, and the tests look at its ok, count and nodes.
 * Children are named in the bytes by node index and become pointers into the node array after
 * loading, so the expected addresses are written as &nodes[i]. The tests share no tree: each load
 * is a fresh one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Engine/collision/collision.h"
#include "tests/Engine/collision/bsp_fixture.h"

TEST(AabbBsp, ReadsBothFormsAndLinksChildren) {
  // First form: the header is the count; type bits 0xFFFF whatever the record.
  BspBytes first;
  first.U32(3);
  first.Inner({-1, 1, -1, 1, -1, 1}, 0x20, 1, 2);
  first.BoxLeaf({-1, 0, -1, 1, -1, 1}, 0x20);
  first.BoxLeaf({0, 1, -1, 1, -1, 1}, 0x20);
  LoadedBsp a(first);
  ASSERT_EQ(a.ok, 1);
  ASSERT_EQ(a.count, 3u);
  for (DWORD i = 0; i < 3; ++i) EXPECT_EQ(a.nodes[i].typeBits, 0xFFFFu);
  EXPECT_EQ(a.nodes[0].children[0], &a.nodes[1]);
  EXPECT_EQ(a.nodes[2].parent, &a.nodes[0]);
  EXPECT_EQ(a.nodes[0].parent, nullptr);
  EXPECT_EQ(a.nodes[1].leafKind, BSP_LEAF_BOX);
  EXPECT_EQ(a.nodes[1].nodeKind, BSP_NODE_FILE);

  // Second form: type bits from the records; one child named with "none".
  BspBytes second;
  second.U32(BSP_SECOND_FORM);
  second.U32(2);
  second.Inner({-1, 1, -1, 1, -1, 1}, 0x31234, 1, 0xFFFFFFFF, 1);
  const float tri[9] = {0, 0, 0, 0, 0, 1, 1, 0, 0};
  second.Triangle({0, 1, 0, 0, 0, 1}, 0x1000, tri);
  LoadedBsp b(second);
  ASSERT_EQ(b.ok, 1);
  // typeBits holds the low 16 bits of the record's type, so 0x31234 leaves 0x1234, while rawType
  // keeps the whole value.
  EXPECT_EQ(b.nodes[0].typeBits, 0x1234u);
  EXPECT_EQ(b.nodes[0].rawType, 0x31234u);
  EXPECT_EQ(b.nodes[0].count, 1u);
  // Room for two children exists even though the record names one.
  EXPECT_EQ(b.nodes[0].capacity, 2u);
  ASSERT_NE(b.nodes[1].face, nullptr);
  EXPECT_EQ(b.nodes[1].face->type, 1u);
  // The edges (0,0,1) and (1,0,0) from the first vertex have the cross product (0,1,0), so this
  // winding faces up. The centre's x is (0 + 0 + 1) / 3.
  EXPECT_FLOAT_EQ(b.nodes[1].face->ny, 1.0f);
  EXPECT_FLOAT_EQ(b.nodes[1].face->cx, 0.33333334f);
}

TEST(AabbBsp, KeepsNodesNoWalkReaches) {
  // Node 2 is no node's child, and node 3 hangs below it: the tree reads
  // whole, and the walks from the root see only nodes 0 and 1.
  BspBytes w;
  w.U32(4);
  w.Inner({-1, 1, -1, 1, -1, 1}, 0x20, 1, 0xFFFFFFFF, 1);
  w.BoxLeaf({-1, 0, -1, 1, -1, 1}, 0x20);
  w.Inner({5, 6, 5, 6, 5, 6}, 0x20, 3, 0xFFFFFFFF, 1);
  w.BoxLeaf({5, 6, 5, 6, 5, 6}, 0x20);
  LoadedBsp t(w);
  ASSERT_EQ(t.ok, 1);
  ASSERT_EQ(t.count, 4u);
  EXPECT_EQ(t.nodes[2].parent, nullptr);
  EXPECT_EQ(t.nodes[3].parent, &t.nodes[2]);
  _AABB_COLLISION out[4];
  _BOUNDBOX all = {-10, 10, -10, 10, -10, 10};
  // The query box also covers node 3, so a result of 1 shows that the walk did not reach it, not
  // that its box was missed.
  ASSERT_EQ(GetCollisionList(out, t.nodes, &all, nullptr), 1u);
  EXPECT_EQ(out[0].node, &t.nodes[1]);
}

TEST(AabbBsp, ReadsOutlines) {
  BspBytes w;
  w.U32(1);
  w.LeafHead({0, 1, 0, 1, 0, 1}, 0, 2);
  w.U16(4);
  for (int i = 0; i < 6; ++i) w.F32(float(i));
  for (float f : {0.f, 0.f, 2.f, 0.f, 2.f, 2.f, 0.f, 2.f}) w.F32(f);
  LoadedBsp a(w);
  ASSERT_EQ(a.ok, 1);
  ASSERT_EQ(a.nodes[0].leafKind, BSP_LEAF_OUTLINE);
  const BSP_OUTLINE* o = a.nodes[0].outline;
  EXPECT_EQ(o->count, 4);
  // Edges are stored at unit length: (2,0) becomes (1,0), and the closing edge (0,-2) becomes
  // (0,-1).
  EXPECT_FLOAT_EQ(o->edges[0][0], 1.0f);  // (0,0) -> (2,0)
  EXPECT_FLOAT_EQ(o->edges[3][1], -1.0f);  // (0,2) -> (0,0)
  EXPECT_FLOAT_EQ(o->turns[1], 0.0f);      // a right angle
  EXPECT_FLOAT_EQ(o->extra[5], 5.0f);
}

TEST(AabbBsp, RefusesDamagedTrees) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    BspBytes bytes;
  };
  std::vector<Case> cases;
  auto make = [&](const char* name, auto fill) {
    Case c{name, {}};
    fill(c.bytes);
    cases.push_back(c);
  };
  make("empty", [](BspBytes&) {});
  make("count past the data", [](BspBytes& w) {
    w.U32(BSP_SECOND_FORM);
    w.U32(0x7FFFFFFF);
    w.BoxLeaf({0, 1, 0, 1, 0, 1}, 1);
  });
  make("child out of range", [](BspBytes& w) {
    w.U32(2);
    w.Inner({0, 1, 0, 1, 0, 1}, 1, 1, 7);
    w.BoxLeaf({0, 1, 0, 1, 0, 1}, 1);
  });
  make("root as a child", [](BspBytes& w) {
    w.U32(2);
    w.Inner({0, 1, 0, 1, 0, 1}, 1, 1, 0xFFFFFFFF, 1);
    w.Inner({0, 1, 0, 1, 0, 1}, 1, 0, 0xFFFFFFFF, 1);
  });
  // The root is a valid leaf, so a walk from it would not meet the loop between nodes 1 and 2. The
  // reader has to look at unreachable nodes too: they may exist, but may not form a cycle.
  make("cycle away from the root", [](BspBytes& w) {
    w.U32(3);
    w.BoxLeaf({0, 1, 0, 1, 0, 1}, 1);
    w.Inner({0, 1, 0, 1, 0, 1}, 1, 2, 0xFFFFFFFF, 1);
    w.Inner({0, 1, 0, 1, 0, 1}, 1, 1, 0xFFFFFFFF, 1);
  });
  make("child twice", [](BspBytes& w) {
    w.U32(2);
    w.Inner({0, 1, 0, 1, 0, 1}, 1, 1, 1);
    w.BoxLeaf({0, 1, 0, 1, 0, 1}, 1);
  });
  // A record has two child slots, so a count of 3 cannot be met.
  make("three children", [](BspBytes& w) {
    w.U32(1);
    w.Inner({0, 1, 0, 1, 0, 1}, 1, 0xFFFFFFFF, 0xFFFFFFFF, 3);
  });
  make("NaN box", [&](BspBytes& w) {
    w.U32(1);
    w.BoxLeaf({0, nan, 0, 1, 0, 1}, 1);
  });
  make("NaN vertex", [&](BspBytes& w) {
    w.U32(1);
    const float v[9] = {0, 0, 0, nan, 0, 1, 1, 0, 0};
    w.Triangle({0, 1, 0, 0, 0, 1}, 1, v);
  });
  make("truncated triangle", [](BspBytes& w) {
    w.U32(1);
    w.LeafHead({0, 1, 0, 1, 0, 1}, 1, 1);
    w.F32(1);
  });
  make("truncated outline", [](BspBytes& w) {
    w.U32(1);
    w.LeafHead({0, 1, 0, 1, 0, 1}, 1, 2);
    w.U16(100);
  });
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused load must leave a null pointer and a zero count, because the destructor of
    // LoadedBsp passes both on whether or not the load worked.
    LoadedBsp t(c.bytes);
    EXPECT_EQ(t.ok, 0);
    EXPECT_EQ(t.nodes, nullptr);
    EXPECT_EQ(t.count, 0u);
  }
}

TEST(AabbBsp, TooDeepAChainIsRefused) {
  BspBytes w;
  // One child per node makes the depth equal to the node count, so this chain is exactly
  // BSP_WALK_STACK nodes deep and already too deep.
  const DWORD n = BSP_WALK_STACK;
  w.U32(n);
  for (DWORD i = 0; i + 1 < n; ++i) w.Inner({0, 1, 0, 1, 0, 1}, 1, i + 1, 0xFFFFFFFF, 1);
  w.BoxLeaf({0, 1, 0, 1, 0, 1}, 1);
  LoadedBsp t(w);
  EXPECT_EQ(t.ok, 0);
}

TEST(AabbBsp, LeavesAddedAndRemoved) {
  LoadedBsp t(SmallArenaBytes());
  ASSERT_EQ(t.ok, 1);
  _AABB_BSP extra[2] = {};
  _AABB_BSP* group = &t.nodes[1];
  // The return value is the slot the leaf took. Slots 0 and 1 are in use, so this one gets 2 and
  // the capacity grows from 2 to 4; the next fits in slot 3 without growth.
  EXPECT_EQ(AddAABBBSPLeaf(group, &extra[0]), 2u);
  EXPECT_EQ(group->capacity, 4u);
  EXPECT_EQ(extra[0].parent, group);
  EXPECT_EQ(AddAABBBSPLeaf(group, &extra[1]), 3u);

  DeleteAABBBSPLeaf(group, &t.nodes[5]);  // not a child: nothing changes
  EXPECT_EQ(group->count, 4u);
  DeleteAABBBSPLeaf(nullptr, &extra[0]);
  // Removing slot 2 closes the gap and keeps the order, so extra[1] moves from slot 3 to slot 2.
  DeleteAABBBSPLeaf(group, &extra[0]);
  ASSERT_EQ(group->count, 3u);
  EXPECT_EQ(group->children[0], &t.nodes[3]);
  EXPECT_EQ(group->children[2], &extra[1]);
  // The extra nodes live on the stack and die before t does, so both are unlinked before the tree
  // is released.
  DeleteAABBBSPLeaf(group, &extra[1]);
}

TEST(AabbBsp, EnclosingNodeAndLeafWalk) {
  LoadedBsp t(SmallArenaBytes());
  ASSERT_EQ(t.ok, 1);
  _BOUNDBOX huge = {-100, 100, -100, 100, -100, 100};
  EXPECT_EQ(GetEnclosingAABBBSP(t.nodes, &huge), t.nodes);
  // The last child is popped first and chosen one level down; the floor
  // group, popped after the wall group failed, does not rise past the root.
  _BOUNDBOX onWallGroup = {-1, 1, 0.5f, 1, -1, 1};
  EXPECT_EQ(GetEnclosingAABBBSP(t.nodes, &onWallGroup), &t.nodes[2]);
  _BOUNDBOX onFloor = {-1, 1, -0.5f, 0, -1, 1};
  EXPECT_EQ(GetEnclosingAABBBSP(t.nodes, &onFloor), t.nodes);
  EXPECT_EQ(GetEnclosingAABBBSP(nullptr, &onFloor), nullptr);

  // Static, so that the lambdas can reach it without a capture and still be passed as plain
  // callbacks.
  static std::vector<_AABB_BSP*> seen;
  auto record = [](_AABB_BSP* leaf, DWORD) {
    seen.push_back(leaf);
    return 1;
  };
  seen.clear();
  TraverseBSPLeafNode(t.nodes, record, 0, 0);
  EXPECT_TRUE(seen.empty());
  // The inner nodes have type 0 and are still walked through, so the mask decides about leaves:
  // 0x1100 & 0x1000 is nonzero, 0x0100 & 0x1000 is zero.
  TraverseBSPLeafNode(t.nodes, record, 0, 0x1000);
  // Last child first: the wall group (5, the ledge misses the mask), then the floor.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], &t.nodes[5]);
  EXPECT_EQ(seen[1], &t.nodes[4]);
  EXPECT_EQ(seen[2], &t.nodes[3]);
  seen.clear();
  // Returning 0 from the callback ends the whole walk after the first leaf.
  TraverseBSPLeafNode(t.nodes, [](_AABB_BSP* l, DWORD) { seen.push_back(l); return 0; }, 0, 0xFFFF);
  EXPECT_EQ(seen.size(), 1u);
}
