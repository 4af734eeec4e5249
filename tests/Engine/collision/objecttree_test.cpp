/*
 * Places, finds and removes objects in a tree of nested packages, then asks a package BSP which
 * packages with objects a box touches. The first two tests each build a fresh four-package tree
 * linked by hand, so the parents and child order are known before the engine calls change them.
 * The third wires its BSP nodes directly and needs no tree. Links are plain pointers to locals, so
 * the packages have to outlive the calls that use them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/collision/objecttree.h"
#include "Engine/container/list.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"

namespace {

struct Tree {
  // root (0..100) with children a (0..50) and b (50..100); a holds c (10..20).
  OBJECT_PACKAGE root, a, b, c;
  Tree() {
    for (OBJECT_PACKAGE* p : {&root, &a, &b, &c}) InitObjectPackage(p);
    Box(root, 0, 100), Box(a, 0, 50), Box(b, 50, 100), Box(c, 10, 20);
    Child(root, a), Child(root, b), Child(a, c);
  }
  static void Box(OBJECT_PACKAGE& p, float lo, float hi) { p.box = p.box2 = {lo, hi, lo, hi, lo, hi}; }
  static void Child(OBJECT_PACKAGE& parent, OBJECT_PACKAGE& child) {
    parent.treeChildren.AddTail(&child);
    child.treeParent = &parent;
  }
  static std::vector<OBJECT_PACKAGE*> Children(OBJECT_PACKAGE& p) {
    std::vector<OBJECT_PACKAGE*> v;
    for (auto* n = p.treeChildren.GetHead(); n; n = n->next) v.push_back(n->value);
    return v;
  }
};

}  // namespace

TEST(ObjectTree, EnclosingPackageAndPlacement) {
  Tree t;
  _BOUNDBOX inC = {12, 13, 12, 13, 12, 13}, inB = {60, 61, 60, 61, 60, 61}, across = {40, 60, 40, 60, 40, 60},
            outside = {200, 201, 0, 1, 0, 1};
  EXPECT_EQ(GetEnclosingObject(&t.root, &inC), &t.c);
  EXPECT_EQ(GetEnclosingObject(&t.root, &inB), &t.b);
  // 40..60 crosses the border at 50, so neither a nor b holds the whole box and the answer falls
  // back to root.
  EXPECT_EQ(GetEnclosingObject(&t.root, &across), &t.root);
  EXPECT_EQ(GetEnclosingObject(&t.root, &outside), nullptr);

  OBJECT_PACKAGE mover;
  InitObjectPackage(&mover);
  mover.box = {-1, 1, -1, 1, -1, 1};
  D3DMATRIX world;
  InitializeMatrix(&world);
  world._41 = world._42 = world._43 = 70;
  // The box -1..1 moved by 70 becomes 69..71, which lies inside b (50..100), so b becomes the
  // parent and box2.minx is 69.
  ASSERT_EQ(AddObjectToTree(&t.root, &mover, &world), 1);
  EXPECT_EQ(mover.treeParent, &t.b);
  EXPECT_FLOAT_EQ(mover.box2.minx, 69);
  EXPECT_EQ(mover.transformable, 1);
  EXPECT_EQ(Tree::Children(t.b), std::vector<OBJECT_PACKAGE*>{&mover});
  // Only x changes: 499..501 is outside root's 0..100, so the insertion is refused with 0.
  world._41 = 500;
  OBJECT_PACKAGE lost;
  InitObjectPackage(&lost);
  lost.box = mover.box;
  EXPECT_EQ(AddObjectToTree(&t.root, &lost, &world), 0);
  EXPECT_EQ(RemoveObjectFromTree(&mover, 1), 1);
  EXPECT_TRUE(Tree::Children(t.b).empty());
}

TEST(ObjectTree, RemovingMovesOrDropsChildren) {
  Tree t;
  OBJECT_PACKAGE d;
  InitObjectPackage(&d);
  Tree::Child(t.a, d);  // a now holds c and d
  // Kept children follow the parent's own children.
  RemoveObjectFromTree(&t.a, 0);
  EXPECT_EQ(Tree::Children(t.root), (std::vector<OBJECT_PACKAGE*>{&t.b, &t.c, &d}));
  EXPECT_EQ(t.c.treeParent, &t.root);
  EXPECT_TRUE(Tree::Children(t.a).empty());
  RemoveObjectFromTree(&t.b, 1);
  EXPECT_EQ(Tree::Children(t.root), (std::vector<OBJECT_PACKAGE*>{&t.c, &d}));
}

TEST(ObjectTree, PackagesTouchedInThePackageBsp) {
  // Package nodes: 0 (no objects) -> 1 (with an object), 2 (no objects) -> 3 (object).
  OBJECT_PACKAGE p[4];
  OBJECT obj;
  ClearObject(&obj);
  for (auto& x : p) InitObjectPackage(&x);
  p[1].objects = &obj;
  p[3].objects = &obj;
  _AABB_BSP n[4] = {};
  _AABB_BSP* kids0[2] = {&n[1], &n[2]};
  _AABB_BSP* kids2[2] = {&n[3], nullptr};
  const _BOUNDBOX boxes[4] = {{0, 10, 0, 10, 0, 10}, {0, 4, 0, 4, 0, 4}, {5, 10, 5, 10, 5, 10}, {6, 8, 6, 8, 6, 8}};
  for (int i = 0; i < 4; ++i) {
    n[i].nodeKind = BSP_NODE_PACKAGE;
    n[i].owner = &p[i];
    n[i].box = boxes[i];
  }
  n[0].children = kids0, n[0].count = 2;
  n[2].children = kids2, n[2].count = 1;
  // An object's own node below a listed package is never entered.
  n[1].children = kids2, n[1].count = 1;
  OBJECT_PACKAGE* out[4];
  _BOUNDBOX all = {0, 10, 0, 10, 0, 10}, right = {7, 9, 7, 9, 7, 9}, gap = {4.5f, 4.6f, 0, 10, 0, 10};
  // Node 3 hangs under both 1 and 2. If node 1 were entered after being listed, p[3] would turn up
  // twice and the count would be 3, not 2.
  ASSERT_EQ(GetCollisionObjectList(n, out, &all), 2u);
  EXPECT_EQ(out[0], &p[3]);  // last child first
  EXPECT_EQ(out[1], &p[1]);
  ASSERT_EQ(GetCollisionObjectList(n, out, &right), 1u);
  EXPECT_EQ(out[0], &p[3]);
  // x 4.5..4.6 falls between node 1, which ends at 4, and node 2, which starts at 5; node 0 is
  // touched but has no objects to list.
  EXPECT_EQ(GetCollisionObjectList(n, out, &gap), 0u);
  n[0].nodeKind = BSP_NODE_FILE;  // other kinds are neither listed nor entered
  EXPECT_EQ(GetCollisionObjectList(n, out, &all), 0u);
  p[1].objects = p[3].objects = nullptr;
}
