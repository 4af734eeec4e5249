/*
 * Feeds small hand-made inputs to the motion, vertex-motion, shadow-vertex, material and frustum
 * code and compares the results with values worked out by hand. Object packages are sorted into a
 * motion buffer, whose entries then drive world matrices or pair with the tracks of a motion. The
 * vertex-motion tests parse a file image built in memory and step it tick by tick. Packages and
 * faces are mostly locals that the engine only links to, so each test releases just what the
 * engine allocated. The frustum test changes the global camera and puts it back.
 */
#include "Engine/motion/motion.h"

#include <gtest/gtest.h>

#include "Engine/math/matrixops.h"
#include "Engine/motion/vertexmotion.h"
#include "Engine/object/object.h"
#include "Engine/object/objectfile.h"
#include "tests/Engine/math/math_tables.h"

namespace {

// Matrices here act on row vectors, so the offset belongs in the fourth row; in the fourth column
// it would disturb w instead of moving the point.
D3DMATRIX Translation(float x, float y, float z) {
  D3DMATRIX m;
  InitializeMatrix(&m);
  m._41 = x, m._42 = y, m._43 = z;
  return m;
}

void ExpectMatrix(const D3DMATRIX& m, const float (&want)[16], const char* what) {
  // Reads the matrix as 16 consecutive floats, row by row: want[i] is row i / 4, column i % 4, so
  // the translation is elements 12 to 14.
  const float* g = &m._11;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(g[i], want[i], 1e-4f) << what << " element " << i;
}

using MotionTest = MathTablesTest;

TEST_F(MotionTest, BufferIsSortedByUniqueId) {
  OBJECT_PACKAGE a{}, b{}, c{};
  // The ids are out of order on purpose: 7, 3, 5 must come out as 3, 5, 7, which puts b at entry
  // 0, c at 1 and a at 2.
  a.uid = 7, b.uid = 3, c.uid = 5;
  OBJECT_PACKAGE* list[] = {&a, &b, &c};
  MOTION_BUFFER* buf = MakeMotionBuffer(list, 3);
  EXPECT_EQ(buf[0].dwUID, 3u);
  EXPECT_EQ(buf[1].dwUID, 5u);
  EXPECT_EQ(buf[2].dwUID, 7u);
  // Each package is told its place after sorting; without this index it could not find its entry,
  // since the buffer no longer follows the list's order.
  EXPECT_EQ(a.motionIndex, 2u);
  EXPECT_EQ(b.motionIndex, 0u);
  EXPECT_EQ(buf[0].dwFlags, 0x10011u);
  EXPECT_EQ(buf[0].nKeyIndex, -1);
  EXPECT_EQ(buf[0].fAngleX, 2880.0f);
  delete[] buf;
}

// A root turned 90 degrees about z at (100, 0, 0); a child multiplied
// parent x local, a child local x parent, and a grandchild that keeps its
// own orientation, each checked against matrices worked out by hand.
TEST_F(MotionTest, WorldMatricesFollowEachEntrysOrder) {
  OBJECT_PACKAGE root{}, pl{}, lp{}, own{};
  for (OBJECT_PACKAGE* p : {&root, &pl, &lp, &own}) InitObjectPackage(p);
  // Ids rise in list order, so sorting changes nothing and buf[0] to buf[3] below belong to root,
  // pl, lp and own.
  root.uid = 1, pl.uid = 2, lp.uid = 3, own.uid = 4;
  LinkObjectPackageToParent(&pl, &root, 0, 0, 0);
  LinkObjectPackageToParent(&lp, &root, 0, 0, 0);
  LinkObjectPackageToParent(&own, &pl, 2, 0, 0);
  OBJECT_PACKAGE* list[] = {&root, &pl, &lp, &own};
  MOTION_BUFFER* buf = MakeMotionBuffer(list, 4);
  D3DMATRIX rz90;
  InitializeMatrix(&rz90);
  // As a row-vector rotation this sends (1, 0, 0) to (0, 1, 0) and (0, 1, 0) to (-1, 0, 0).
  rz90._11 = 0, rz90._12 = 1, rz90._21 = -1, rz90._22 = 0;
  buf[0].dwFlags = MB_LOCAL_TIMES_PARENT, buf[0].LocalMatrix = rz90;
  buf[1].dwFlags = MB_PARENT_TIMES_LOCAL, buf[1].LocalMatrix = Translation(1, 0, 0);
  buf[2].dwFlags = MB_LOCAL_TIMES_PARENT, buf[2].LocalMatrix = Translation(1, 0, 0);
  // With the build flag the local matrix comes from the entry's angles and position, so
  // LocalMatrix is left unset here, unlike in the three entries above.
  buf[3].dwFlags = MB_OWN_ORIENTATION | MB_BUILD_LOCAL, buf[3].Position = {5, 0, 0};
  D3DMATRIX world = Translation(100, 0, 0);
  // One call on the root fills in the whole tree: the matrix passed in acts as the root's parent,
  // and each child is worked out from its parent's finished world matrix.
  SetMotionMatrix(&world, &root, buf);
  ExpectMatrix(root.world, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1}, "root");
  // parent x local: the child's offset is not turned.
  ExpectMatrix(pl.world, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 101, 0, 0, 1}, "parent x local");
  // local x parent: the offset (1, 0, 0) turns into (0, 1, 0).
  ExpectMatrix(lp.world, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 100, 1, 0, 1}, "local x parent");
  // Own orientation: no turn; position (5, 0, 0) plus the pivot (2, 0, 0)
  // through the parent's world, (101, 2, 0).
  ExpectMatrix(own.world, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 106, 2, 0, 1}, "own orientation");
  delete[] buf;
  // Only root and pl had children linked to them. The packages themselves are locals.
  ReleaseObjectPackage(&root, 0);
  ReleaseObjectPackage(&pl, 0);
}

// Leaves non-zero values on the stack below the caller, where the next
// call's locals will lie.
[[gnu::noinline]] void DirtyStack() {
  // Volatile keeps the writes from being dropped as unused, and the separate frame is given up on
  // return, which leaves its 4096 bytes of sevens behind.
  volatile float junk[1024];
  for (int i = 0; i < 1024; ++i) junk[i] = 7.0f;
  (void)junk[0];
}

// A matrix built from the entry's angles and position is a whole matrix:
// multiplied under its parent it leaves the fourth column (0, 0, 0, 1).
TEST_F(MotionTest, AMatrixBuiltFromTheEntryIsWhole) {
  OBJECT_PACKAGE root{};
  InitObjectPackage(&root);
  OBJECT_PACKAGE* list[] = {&root};
  MOTION_BUFFER* buf = MakeMotionBuffer(list, 1);
  buf[0].dwFlags = MB_BUILD_LOCAL | MB_PARENT_TIMES_LOCAL, buf[0].Position = {3, 0, 0};
  D3DMATRIX world = Translation(100, 0, 0);
  // Has to come directly before the call under test. An element the matrix builder forgot to set
  // would then hold 7 rather than a lucky 0, and would show up in the product.
  DirtyStack();
  SetMotionMatrix(&world, &root, buf);
  ExpectMatrix(root.world, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 103, 0, 0, 1}, "built, parent x local");
  delete[] buf;
}

TEST(VertexMotionTest, FramesAreReachedAfterTheirStepsAndHeld) {
  // One motion for groups 4 and 8, with two frames of six floats: x, y, z for each group. Group 4
  // goes from x = 1 to x = 5; group 8 stays at the origin.
  std::string file = WriteVertexMotionFile({{{4, 8}, {{4, {1, 0, 0, 0, 0, 0}}, {6, {5, 0, 0, 0, 0, 0}}}}});
  VERTEX_MOTION* motions = nullptr;
  ASSERT_EQ(ParseVertexMotion(file.data(), file.size(), &motions), 1);
  float moved[3] = {0, 0, 0}, still[3] = {7, 7, 7};
  VM_BUFFER b{};
  // The group keeps a pointer to the caller's floats and the motion writes through it, so both
  // arrays must outlive the buffer's use.
  AddVMBuffer(&b.groups, 4)->vertices.AddTail(moved);
  AddVMBuffer(&b.groups, 6)->vertices.AddTail(still);  // not in the motion
  SetVertexMotion(&b, &motions[0]);
  VertexMotion(&b, 0);
  EXPECT_FLOAT_EQ(moved[0], 1.0f);  // frame 0 after one tick
  // The distance from 1 to 5 is split into four equal steps of 1, so these three ticks give 2, 3
  // and 4.
  for (int i = 0; i < 3; ++i) VertexMotion(&b, 0);
  EXPECT_FLOAT_EQ(moved[0], 4.0f);  // three of the four steps toward 5
  VertexMotion(&b, 0);
  EXPECT_FLOAT_EQ(moved[0], 5.0f);
  // Once the last frame is reached the buffer lets go of its motion, so further ticks find nothing
  // to play and leave the vertices where they are.
  for (int i = 0; i < 10; ++i) VertexMotion(&b, 0);
  EXPECT_FLOAT_EQ(moved[0], 5.0f);  // held
  EXPECT_EQ(b.motion, nullptr);
  EXPECT_EQ(still[0], 7.0f);
  ReleaseLinkedVertexMotionBuffer(b.groups);
  ReleaseVertexMotion(motions, 1);
}

TEST(VertexMotionTest, DamagedFilesGiveNoMotion) {
  std::string good = WriteVertexMotionFile({{{1, 2}, {{1, {1, 1, 1, 2, 2, 2}}}}});
  std::string descending = WriteVertexMotionFile({{{2, 1}, {{1, {0, 0, 0, 0, 0, 0}}}}});
  // Same length as the good file with a single byte changed, so a check of the size alone cannot
  // reject it.
  std::string farOffset = good;
  farOffset[2] = '\x7f';
  // In order: nothing at all, one byte, the last byte missing, ids that fall instead of rise, and
  // the altered byte.
  const std::string cases[] = {"", good.substr(0, 1), good.substr(0, good.size() - 1), descending, farOffset};
  for (const std::string& c : cases) {
    // Starts from a pointer that is not null, so the check below proves that a failed parse clears
    // the output itself.
    VERTEX_MOTION* m = reinterpret_cast<VERTEX_MOTION*>(1);
    EXPECT_EQ(ParseVertexMotion(c.data(), c.size(), &m), 0) << c.size();
    EXPECT_EQ(m, nullptr);
  }
}

}  // namespace

#include "Engine/collision/aabbbsp.h"
#include "Engine/collision/collision.h"
#include "Engine/material/material.h"

namespace {

TEST(ProjectedShadowTest, OnlyFacesTurnedTowardTheLightGetVertices) {
  __3DCOORD up[3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, wall[3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  FACE floor{}, side{};
  floor.ny = 1;  // faces up, against a light shining down
  side.nx = 1;   // at right angles to it
  for (int k = 0; k < 3; ++k) floor.v[k] = &up[k], side.v[k] = &wall[k];
  // The face to be skipped comes first and the faceless leaf last, so the result also shows that
  // the output is packed from index 0 and not placed by leaf index.
  _AABB_BSP leaves[3] = {};
  leaves[0].leafKind = leaves[1].leafKind = BSP_LEAF_FACE;
  leaves[0].face = &side;
  leaves[1].face = &floor;
  leaves[2].leafKind = BSP_LEAF_BOX;  // a box leaf has no face
  _AABB_COLLISION list[3] = {{&leaves[0]}, {&leaves[1]}, {&leaves[2]}};
  D3DMATRIX m{};
  m._11 = 0.5f, m._32 = 0.5f, m._41 = 0.25f, m._42 = 0.75f;  // u from x, v from z
  __3DCOORD down = {0, -1, 0};
  // Room for the worst case, three vertices for each of the three leaves.
  D3DLVERTEX out[9];
  ASSERT_EQ(MakeProjectedShadowVertex(3, list, out, &down, &m), 3u);
  EXPECT_EQ(out[1].z, 1.0f);
  EXPECT_EQ(out[1].color, 0xFFFFFFFFu);
  // out[1] is the corner (0, 0, 1), giving v = 1.25, and out[2] is (1, 0, 0), giving u = 0.75.
  // Coordinates beyond 1 are kept, not clamped.
  EXPECT_FLOAT_EQ(out[1].tv, 0.5f * 1 + 0.75f);
  EXPECT_FLOAT_EQ(out[2].tu, 0.5f * 1 + 0.25f);
}

}  // namespace

namespace {

TEST(MotionContainerTest, TracksPairWithEntriesOfTheSameId) {
  OBJECT_PACKAGE a{}, b{}, c{};
  a.uid = 3, b.uid = 5, c.uid = 7;
  OBJECT_PACKAGE* list[] = {&c, &a, &b};
  MOTION_BUFFER* buf = MakeMotionBuffer(list, 3);
  // Only id 3 is on both sides. Track 9 has no entry and entries 5 and 7 have no track, so a
  // single pair remains: entry 0 with track 0.
  DWORD tracks[] = {3, 9};
  MOTION m{};
  m.trackCount = 2;
  m.trackKeys = tracks;
  MOTION_CONTAINER* container = MakeMotionContainer(3);
  SetMotionBuffer(&m, buf, 3, nullptr, container, 0);
  ASSERT_EQ(container->count, 1);
  EXPECT_EQ(container->items[0].entry, 0);
  EXPECT_EQ(container->items[0].track, 0);
  DWORD all[] = {3, 5, 7};
  m.trackCount = 3;
  m.trackKeys = all;
  // Filling the same container again replaces its pairs; if it appended, the count would be 4
  // instead of 3.
  SetMotionBuffer(&m, buf, 3, nullptr, container, 0);
  EXPECT_EQ(container->count, 3);
  EXPECT_EQ(container->items[2].entry, 2);
  ReleaseMotionContainer(container);
  delete[] buf;
}

}  // namespace

namespace {

TEST(MaterialEditTest, AlphaFadeSavesOnceAndRestores) {
  OBJECT o{};
  ClearObject(&o);
  POLYGON polygons[2] = {};
  o.polygons = polygons;
  o.polygonCount = 2;
  // In Direct3D's numbering 2 is ONE and 1 is ZERO, plain opaque drawing; fade mode switches to 5
  // and 6, SRCALPHA and INVSRCALPHA.
  polygons[0].material.srcBlend = 2, polygons[0].material.dstBlend = 1;
  polygons[0].material.material.dcvDiffuse.a = 1.0f;
  SetObjectMaterialAlpha(&o, 0.5f);  // not in fade mode: unchanged
  EXPECT_EQ(polygons[0].material.material.dcvDiffuse.a, 1.0f);
  SetObjectMaterialAlphaAnimMode(&o, true);
  SetObjectMaterialAlpha(&o, 0.25f);
  // Saving again here would overwrite the stored originals with 5, 6 and 0.25, and the switch back
  // would then restore the faded state.
  SetObjectMaterialAlphaAnimMode(&o, true);  // a second switch saves nothing again
  EXPECT_EQ(polygons[0].material.srcBlend, 5u);
  EXPECT_EQ(polygons[0].material.dstBlend, 6u);
  EXPECT_EQ(polygons[0].material.material.dcvDiffuse.a, 0.25f);
  SetObjectMaterialAlphaAnimMode(&o, false);
  EXPECT_EQ(polygons[0].material.srcBlend, 2u);
  EXPECT_EQ(polygons[0].material.dstBlend, 1u);
  EXPECT_EQ(polygons[0].material.material.dcvDiffuse.a, 1.0f);
  SetObjectMaterialColor(&o, 0.1f, 0.2f, 0.3f);
  EXPECT_EQ(polygons[1].material.material.dcvDiffuse.b, 0.3f);
  // The polygons are a local array, so the object is detached from them before it goes out of
  // scope.
  o.polygons = nullptr;
  o.polygonCount = 0;
}

TEST(MaterialEditTest, OnePolygonObjects) {
  OBJECT spot{}, single{};
  InitShadowObject(&spot, nullptr, nullptr);
  ASSERT_EQ(spot.polygonCount, 1);
  EXPECT_EQ(spot.polygons[0].meshType, V3DMESH_FAN);
  // Ten vertices in a fan make eight triangles, and index 9, read below, is the last one.
  EXPECT_EQ(spot.polygons[0].vertices.count, 10u);
  EXPECT_EQ(spot.polygons[0].vertices.fvf, 0x112u);
  EXPECT_EQ(spot.polygons[0].material.srcBlend, 5u);
  ASSERT_TRUE(LockVertexArray(&spot.polygons[0].vertices));
  EXPECT_EQ(static_cast<D3DVERTEX*>(VERTEX_ACCESS(&spot.polygons[0].vertices, 9))->ny, 1.0f);
  UnlockVertexArray(&spot.polygons[0].vertices);
  InitSingleTextureObject(&single, V3DFMT_LVERTEX, 6, 2, 2, nullptr, nullptr);
  EXPECT_EQ(single.matrix, &single.local);
  EXPECT_EQ(single.polygons[0].vertices.fvf, 0x1E2u);
  EXPECT_EQ(single.polygons[0].material.layers[0].kind, V3DTS_MODULATE);
  ReleaseObject(&spot);
  ReleaseObject(&single);
}

}  // namespace

#include "Engine/camera/camera.h"
#include "Engine/object/objectdraw.h"

namespace {

TEST(FrustumTest, BoxesOnAPlaneAreInsideAndFaceVerticesOnItAreOutside) {
  // A plane is a normal and a distance, and a point is in front when normal · point is greater
  // than the distance. A box counts as outside only when all of it is in front.
  PLANE_EQUATION right = {1, 0, 0, 2};  // in front: x > 2
  _BOUNDBOX touching = {0, 2, 0, 1, 0, 1}, beyond = {2.5f, 3, 0, 1, 0, 1};
  EXPECT_EQ(IsBoundBoxInFrustum(&touching, 1, &right), 1);
  EXPECT_EQ(IsBoundBoxInFrustum(&beyond, 1, &right), 0);
  EXPECT_EQ(IsBoundBoxUnderPlane(&touching, &right), 1);
  EXPECT_EQ(IsBoundBoxUnderPlane(&beyond, &right), 0);
  __3DCOORD on[3] = {{2, 0, 0}, {2, 1, 0}, {2, 0, 1}}, across[3] = {{1.9f, 0, 0}, {2, 1, 0}, {3, 0, 1}};
  FACE f{};
  for (int k = 0; k < 3; ++k) f.v[k] = &on[k];
  EXPECT_EQ(IsFaceInFrustum(&f, 1, &right), 0);  // no vertex strictly behind
  EXPECT_EQ(IsFaceUnderPlane(&f, &right), 0);
  EXPECT_EQ(IsFaceInFrustum(&f, 0, &right), 1);  // no planes: inside
  for (int k = 0; k < 3; ++k) f.v[k] = &across[k];
  EXPECT_EQ(IsFaceInFrustum(&f, 1, &right), 1);
  EXPECT_EQ(IsFaceUnderPlane(&f, &right), 1);
  // The view test: inside the box, distance 0; else the distance to it.
  PLANE_EQUATION far4[4] = {{1, 0, 0, 100}, {-1, 0, 0, 100}, {0, 1, 0, 100}, {0, -1, 0, 100}};
  // The view test reads this global. The checks that follow are EXPECTs, which do not end the
  // test, so the restore at the end is reached even after a failure.
  __3DCOORD saved = Camera;
  Camera = {0.5f, 0.5f, 0.5f};
  float distance = -1;
  EXPECT_EQ(IsBoundBoxInViewFrustum(&touching, far4, &distance), 1);
  EXPECT_EQ(distance, 0.0f);
  Camera = {-3, 0.5f, 0.5f};
  EXPECT_EQ(IsBoundBoxInViewFrustum(&touching, far4, &distance), 1);
  EXPECT_FLOAT_EQ(distance, 3.0f);
  // The box from x = 0 to 2 lies wholly behind this plane and stays in, while the one from -3 to
  // -2 has -x of at least 2, above 1, and is out.
  PLANE_EQUATION left4[4] = {{-1, 0, 0, 1}, far4[1], far4[2], far4[3]};  // in front: x < -1
  EXPECT_EQ(IsBoundBoxInViewFrustum(&touching, left4, &distance), 1);
  _BOUNDBOX leftBox = {-3, -2, 0, 1, 0, 1};
  EXPECT_EQ(IsBoundBoxInViewFrustum(&leftBox, left4, &distance), 0);
  Camera = saved;
}

}  // namespace
