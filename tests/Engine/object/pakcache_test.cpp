/*
 * Builds package files with WritePAKFile and checks how CPAKFile finds and loads their objects,
 * how it turns a stored tree into packages and BSP nodes, and how CObjectResource and CObjectList
 * share what was loaded. The last two tests need no file and link packages and objects made in
 * memory. Loaded packages belong to the test, which empties each with ReleaseObjectPackage before
 * it deletes the arrays; entries of the cache and items of the pool are given back to their owner
 * instead.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/cache/objectresource.h"
#include "Engine/collision/aabbbsp.h"
#include "Engine/object/object.h"
#include "Engine/object/pakfile.h"
#include "tests/Engine/file/filetestutil.h"
#include "tests/Engine/object/objecttestutil.h"

using namespace objecttest;

namespace {

using PakTest = filetest::DataArchive;

TEST_F(PakTest, SeeksObjectsByNumberAndName) {
  ObjectDesc unnamed = Quad("");
  // An object without a name still takes a number, so Leg stays at 3.
  unnamed.hasName = false;
  Put("p.pak", WritePAKFile({Quad("Arm"), unnamed, Quad("arm"), Quad("Leg")}));
  CPAKFile pak(0, "p.pak");
  ASSERT_TRUE(pak.IsPAKValid());
  EXPECT_EQ(pak.GetObjectCount(), 4);
  EXPECT_EQ(pak.SeekObject("ARM"), 0);  // the lower of two names equal but for case
  EXPECT_EQ(pak.SeekObject("leg"), 3);
  EXPECT_EQ(pak.SeekObject("none"), -1);
  EXPECT_EQ(pak.SeekObject(4), -1);
  EXPECT_EQ(pak.SeekObject(-1), -1);
  OBJECT_PACKAGE package{};
  OBJECT* o = pak.LoadObjectPackage(3, &package, nullptr, 0);
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(o->name, "Leg");
  EXPECT_EQ(package.objects, o);
  EXPECT_EQ(pak.LoadObjectPackage(9, &package, nullptr, 1), nullptr);
  ReleaseObjectPackage(&package, 0);
}

TEST_F(PakTest, LodTreeBuildsPackagesAndNodes) {
  std::vector<PakNodeDesc> tree(3);
  // The fields are box, tag, object numbers and child numbers. The root has no objects, and child
  // 2 stands first so that the order of the children can be checked.
  tree[0] = {{-10, 10, -10, 10, -10, 10}, 7, {}, {2, 1}};
  tree[1] = {{0, 1, 0, 1, 0, 1}, 8, {0, 1}, {}};
  tree[2] = {{-1, 0, -1, 0, -1, 0}, 9, {2}, {}};
  // The objects carry boxes other than their nodes' boxes.
  ObjectDesc a = Quad("a"), b = Quad("b"), c = Quad("c");
  a.hasBox = b.hasBox = c.hasBox = true;
  a.box = {0, 2, 0, 1, 0, 1};
  b.box = {-3, 0.5f, 0, 4, 0, 1};
  c.box = {-2, -1, -2, -1, -2, -1};
  Put("g.pak", WritePAKFile({a, b, c}, tree));
  CPAKFile pak(0, "g.pak");
  OBJECT_PACKAGE* packages = nullptr;
  _AABB_BSP* nodes = nullptr;
  unsigned long count = 0;
  // Entry i of both arrays comes from tree[i]. The two arrays and each node's children array pass
  // to the caller, who deletes them below.
  pak.LoadLODObjectTree(&packages, &count, nullptr, &nodes);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(packages[0].tag, 7u);
  EXPECT_EQ(packages[0].treeChildren.GetCount(), 2);
  EXPECT_EQ(packages[0].treeChildren.GetHead()->value, &packages[2]);
  EXPECT_EQ(packages[2].treeParent, &packages[0]);
  EXPECT_STREQ(packages[1].objects->name, "b");  // newest first
  EXPECT_STREQ(packages[1].objects->next->name, "a");
  EXPECT_EQ(nodes[0].count, 2u);
  EXPECT_EQ(nodes[0].children[0], &nodes[2]);
  EXPECT_EQ(nodes[0].nodeKind, BSP_NODE_PACKAGE);
  EXPECT_EQ(nodes[1].leafKind, BSP_LEAF_PACKAGE);  // no BSP of its own
  EXPECT_EQ(nodes[1].owner, &packages[1]);
  // A package's boxes are the union of its objects' boxes; its node keeps
  // the tree's box, and a package without objects keeps the tree's box too.
  const _BOUNDBOX both = {-3, 2, 0, 4, 0, 1};
  // Object a spans 0 to 2 in x and b -3 to 0.5, giving -3 to 2; in y, 0 to 1 and 0 to 4 give 0 to
  // 4. The comparison is by bytes, so even a -0 would fail.
  for (const _BOUNDBOX* got : {&packages[1].box, &packages[1].box2})
    EXPECT_EQ(std::memcmp(got, &both, sizeof both), 0);
  EXPECT_EQ(packages[2].box2.minx, -2.0f);
  EXPECT_EQ(nodes[2].box.minx, -1.0f);
  EXPECT_EQ(packages[0].box2.minx, -10.0f);
  for (unsigned long i = 0; i < count; ++i) {
    ReleaseObjectPackage(&packages[i], 0);
    delete[] nodes[i].children;
  }
  delete[] packages;
  delete[] nodes;
  // A node that is a child twice is no tree.
  tree[0].children = {1, 1};
  Put("g.pak", WritePAKFile({Quad("a"), Quad("b"), Quad("c")}, tree));
  CPAKFile bad(0, "g.pak");
  // packages still holds the deleted array and count is still 3, so the refused load has to
  // overwrite both.
  bad.LoadLODObjectTree(&packages, &count, nullptr, &nodes);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(packages, nullptr);
}

TEST_F(PakTest, DamagedPackagesLoadNothing) {
  std::string good = WritePAKFile({Quad("a"), Quad("b")});
  std::string badOffset = good;
  // The second object's offset points past the index.
  badOffset[24] = badOffset[25] = '\xff';
  std::string bigCount = good;
  // The count of 2 becomes 0xFF02, or 65282.
  bigCount[17] = '\xff';  // more objects than offsets
  struct Case {
    const char* what;
    std::string bytes;
    // A bad offset costs only its own object, while a bad count or a cut file leaves nothing to
    // load.
    int loadable;  // objects that still load
  } cases[] = {{"missing", "", 0},
               {"bad offset", badOffset, 1},
               {"count past the index", bigCount, 0},
               {"truncated", good.substr(0, good.size() / 2), 0}};
  for (const Case& c : cases) {
    if (!c.bytes.empty()) Put("bad.pak", c.bytes);
    CPAKFile pak(0, c.bytes.empty() ? "none.pak" : "bad.pak");
    int loaded = 0;
    for (int i = 0; i < pak.GetObjectCount(); ++i) {
      OBJECT_PACKAGE package{};
      if (pak.LoadObjectPackage(i, &package, nullptr, 0)) ++loaded;
      // Called after failed loads too, so LoadObjectPackage must leave a package that can be
      // released.
      ReleaseObjectPackage(&package, 0);
    }
    EXPECT_EQ(loaded, c.loadable) << c.what;
  }
}

TEST_F(PakTest, CacheSharesByNameAndUnloadsWithTheLastUser) {
  Put("w.pak", WritePAKFile({Quad("a"), Quad("b")}));
  CObjectResource cache;
  CObjectResource::Entry *e1 = nullptr, *e2 = nullptr;
  PAK_OBJECTS v = cache.GetResource(&e1, nullptr, "W.pak", nullptr);
  cache.GetResource(&e2, nullptr, "w.PAK", nullptr);
  EXPECT_EQ(e1, e2);
  EXPECT_EQ(e1->count, 2);
  EXPECT_EQ(v.count, 2);
  // Two users were counted, so the first release keeps the entry and the second removes it.
  cache.ReleaseResource(e1);
  EXPECT_EQ(cache.GetEntryCount(), 1u);
  cache.ReleaseResource(e2);
  EXPECT_EQ(cache.GetEntryCount(), 0u);
  // Loaded again from the file, which changed meanwhile.
  Put("w.pak", WritePAKFile({Quad("a")}));
  PAK_OBJECTS again = cache.GetResource(&e1, nullptr, "w.pak", nullptr);
  EXPECT_EQ(again.count, 1);
  cache.ReleaseResource(e1);
}

TEST_F(PakTest, ObjectListPoolsReferenceCopies) {
  Put("fx.pak", WritePAKFile({Quad("spark")}));
  {
    // The inner block ends the list's life before the cache is checked: the list holds one entry
    // of PAKObjectResource until its destructor runs.
    CObjectList list("fx.pak", nullptr, 3);
    ASSERT_TRUE(list.IsValid());
    OBJECT_PACKAGE* items[4] = {};
    unsigned long value = 0;
    for (int i = 0; i < 3; ++i) {
      items[i] = list.GetObjectA(&value);
      ASSERT_NE(items[i], nullptr);
      EXPECT_EQ(value, 1u);
      EXPECT_EQ(items[i]->shared, 1);
      EXPECT_EQ(items[i]->objects->reference, 1);
      EXPECT_EQ(items[i]->objects->matrix, &items[i]->world);
    }
    // The pool of three is empty now. 77 shows that value is left alone when no item is given.
    value = 77;
    EXPECT_EQ(list.GetObjectA(&value), nullptr);
    EXPECT_EQ(value, 77u);
    // A fourth item: the pool keeps three and releases the extra one.
    items[3] = new OBJECT_PACKAGE[1]();
    MakeReferenceObjectPackage(items[0], &items[3][0]);
    // The test gives up all four items here and releases none itself.
    for (OBJECT_PACKAGE* it : items) EXPECT_EQ(list.ReturnObject(it, 1), 1);
    EXPECT_EQ(list.GetAvailableCount(), 3u);
    EXPECT_EQ(PAKObjectResource.GetEntryCount(), 1u);
  }
  EXPECT_EQ(PAKObjectResource.GetEntryCount(), 0u);
  CObjectList missing("none.pak", nullptr, 2);
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(missing.GetObjectA(nullptr), nullptr);
}

TEST(ObjectTreeTest, HierarchyLinksCopiesAndVisibility) {
  OBJECT_PACKAGE* root = new OBJECT_PACKAGE();
  OBJECT_PACKAGE* a = new OBJECT_PACKAGE();
  OBJECT_PACKAGE* b = new OBJECT_PACKAGE();
  for (OBJECT_PACKAGE* p : {root, a, b}) InitObjectPackage(p);
  root->x = 1, root->y = 2, root->z = 3;
  root->uid = 1, a->uid = 2, b->uid = 3;
  // The offset is added to the parent's position: 1 + 10 gives 11 for x.
  LinkObjectPackageToParent(a, root, 10, 0, 0);
  LinkObjectPackageToParent(b, root, 0, 5, 0);
  EXPECT_EQ(a->x, 11.0f);
  EXPECT_EQ(a->y, 2.0f);
  EXPECT_EQ(a->parent, root);
  EXPECT_EQ(FindObjectUID(root, 2), a);
  EXPECT_EQ(FindObjectUID(root, 9), nullptr);
  OBJECT* part = new OBJECT();
  ClearObject(part);
  part->partKey = 5;
  AddObject(&b->objects, part);
  // No part has key 4, so nothing changes; key 5 is found on b although the search starts at the
  // root.
  HideObject(root, 4);
  EXPECT_EQ(part->state, 0u);
  HideObject(root, 5);
  EXPECT_EQ(part->state, 1u);
  UnhideObject(root, 5);
  EXPECT_EQ(part->state, 0u);
  OBJECT_PACKAGE* copy = nullptr;
  EXPECT_EQ(MakeHierarchyReferenceObjectPackage(0, root, &copy), 3);
  EXPECT_EQ(CountObjectPackages(copy), 3);
  OBJECT_PACKAGE* flat[3];
  // MakeObjectReference writes through the cursor and advances it by one for each package, so flat
  // needs as many places as CountObjectPackages reports.
  OBJECT_PACKAGE** cursor = flat;
  MakeObjectReference(&cursor, copy);
  EXPECT_EQ(cursor - flat, 3);
  EXPECT_EQ(flat[0]->uid, 1u);  // depth first in link order: b was linked last, so first
  EXPECT_EQ(flat[1]->uid, 3u);
  EXPECT_EQ(flat[1]->objects->partKey, 5u);
  // A copied child hangs from its copied parent (its cloth swings with the
  // copy, not with the cached model).
  EXPECT_EQ(flat[1]->parent, copy);
  EXPECT_EQ(flat[2]->parent, copy);
  EXPECT_EQ(copy->parent, nullptr);
  // The reference copies are released before the packages they were made from.
  ReleaseObjectPackage(copy, 1);
  ReleaseObjectPackage(root, 1);
}

TEST(ObjectTreeTest, LodChainKeepsAscendingDistances) {
  OBJECT base{}, v50{}, v20{}, v20b{};
  for (OBJECT* o : {&base, &v50, &v20, &v20b}) ClearObject(o);
  v50.lodDistance = 50, v20.lodDistance = 20, v20b.lodDistance = 20;
  AllocateLODObject(&v50, &base);
  AllocateLODObject(&v20, &base);
  // With a distance equal to v20's, the new version goes in front of it.
  AllocateLODObject(&v20b, &base);
  EXPECT_EQ(base.lod, &v20b);
  EXPECT_EQ(v20b.lod, &v20);
  EXPECT_EQ(v20.lod, &v50);
}

}  // namespace
