/*
 * Runs line, segment, box and frustum queries against a small arena and checks which leaves come
 * back, in what order and at what distance. The fixture loads the arena for each test and points
 * the global pGroundBSP at it, because the segment queries take no tree argument; teardown clears
 * the global again. The last two tests do without the fixture: one builds its own two-triangle
 * floor, the other passes a single face and a few boxes straight to the primitives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Engine/collision/collision.h"
#include "Engine/collision/frustum.h"
#include "tests/Engine/collision/bsp_fixture.h"

namespace {
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class Queries : public ::testing::Test {
 protected:
  LoadedBsp tree{SmallArenaBytes()};
  void SetUp() override {
    ASSERT_EQ(tree.ok, 1);
    pGroundBSP = tree.nodes;
  }
  void TearDown() override { pGroundBSP = nullptr; }
  _AABB_BSP* N(int i) { return &tree.nodes[i]; }
};
}  // namespace

TEST_F(Queries, FirstHitOfALine) {
  struct Case {
    const char* name;
    __3DCOORD from, dir;
    float length;
    DWORD mask;
    int node;  // -1: nothing
    // On a miss the query still writes t, namely the length it was given: the line that is too
    // short expects 6, the other misses 10.
    float t;
  };
  // From y 5 the floor at y 0 is 5 away and the ledge at y 2 only 3; from x -5 the wall's face at
  // x 2 is 7 away, beyond a length of 6. A zero direction or a NaN origin has to count as a miss.
  const Case cases[] = {
      {"down onto the floor", {1, 5, -1}, {0, -1, 0}, 10, 0xFFFF, 4, 5},
      {"down onto the ledge first", {-7, 5, -5}, {0, -1, 0}, 10, 0xFFFF, 6, 3},
      {"ledge not in the mask", {-7, 5, -5}, {0, -1, 0}, 10, 0x1000, 3, 5},
      {"sideways into the wall box", {-5, 1, 0}, {1, 0, 0}, 20, 0xFFFF, 5, 7},
      {"too short to reach", {-5, 1, 0}, {1, 0, 0}, 6, 0xFFFF, -1, 6},
      {"up from the floor: back faces", {1, 0.5f, 1}, {0, 1, 0}, 10, 0xFFFF, -1, 10},
      {"zero direction", {1, 1, 1}, {0, 0, 0}, 10, 0xFFFF, -1, 10},
      {"NaN origin", {kNaN, 1, 1}, {0, -1, 0}, 10, 0xFFFF, -1, 10},
      {"along the floor's shared edge", {-10, 0, -10}, {1, 0, 1}, 10, 0x1000, -1, 10},
      {"huge origin", {1e30f, 1e30f, 1e30f}, {0, -1, 0}, 10, 0xFFFF, -1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float t = -1;
    _AABB_BSP* hit = GetCollideLineAABBBSP(tree.nodes, &c.from, &c.dir, c.length, &t, nullptr, c.mask);
    EXPECT_EQ(hit, c.node < 0 ? nullptr : N(c.node));
    EXPECT_FLOAT_EQ(t, c.t);
  }
  // The skip list leaves the ledge out.
  __3DCOORD from = {-7, 5, -5}, down = {0, -1, 0};
  float t;
  EXPECT_EQ(GetCollideLineAABBBSP(tree.nodes, &from, &down, 10, &t, N(6), 0xFFFF), N(3));
}

TEST_F(Queries, SegmentBlockedOrNot) {
  struct Case {
    const char* name;
    __3DCOORD a, b;
    bool blocked;
  };
  const Case cases[] = {
      {"through the wall", {0, 1, 0}, {5, 1, 0}, true},
      {"in front of the wall", {0, 1, 0}, {1.5f, 1, 0}, false},
      {"over the wall", {0, 6, 0}, {5, 6, 0}, false},
      {"through the floor", {1, 1, 1}, {1, -0.5f, 1}, true},
      {"past the ledge (not sight geometry)", {-7, 3, -5}, {-7, 1, -5}, false},
      {"inside the wall box", {2.2f, 1, 0}, {2.8f, 1, 1}, true},
      {"zero length", {0, 1, 0}, {0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    __3DCOORD a = c.a, b = c.b;
    // Both calls take two end points, not a start and a direction as the line query does, and with
    // the sight mask their answers have to be opposites.
    EXPECT_EQ(RayCasting(&a, &b, COLLISION_MASK_SIGHT), c.blocked);
    EXPECT_EQ(IsVisiblePosition(&a, &b), !c.blocked);
  }
}

TEST_F(Queries, BoxesTouched) {
  _AABB_COLLISION out[16];
  struct Case {
    const char* name;
    _BOUNDBOX box;
    std::vector<int> nodes;  // breadth first
  };
  // Touching counts as a hit: a box whose maxx is 2 finds the wall's face at x 2, and a zero-size
  // box at y 0 finds both floor triangles. A NaN bound finds nothing.
  const std::vector<Case> cases = {
      {"standing on the floor", {0, 1, 0, 2, 0, 1}, {3, 4}},
      {"touching the wall's face", {1, 2, 0.5f, 1, 0, 1}, {5}},
      {"floor and wall", {1, 2.5f, -0.5f, 1, 0, 1}, {3, 4, 5}},
      {"on the ledge's plane beside its triangle", {-5.5f, -4.2f, 1.5f, 2.5f, -7.5f, -6}, {6}},
      {"in the air", {0, 1, 3, 4, 0, 1}, {}},
      {"zero-size box on the floor", {1, 1, 0, 0, 1, 1}, {3, 4}},
      {"NaN box", {kNaN, 1, 0, 1, 0, 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _BOUNDBOX box = c.box;
    DWORD n = GetCollisionList(out, tree.nodes, &box, nullptr);
    ASSERT_EQ(n, c.nodes.size());
    for (DWORD i = 0; i < n; ++i) EXPECT_EQ(out[i].node, N(c.nodes[i]));
  }
  // This box meets both floor triangles and the wall, nodes 3, 4 and 5, so each call below shows
  // what its skip node, mask or limit takes away from those three.
  _BOUNDBOX both = {1, 2.5f, -0.5f, 1, 0, 1};
  EXPECT_EQ(GetCollisionList(out, tree.nodes, &both, N(5)), 2u);
  EXPECT_EQ(GetCustomCollisionList(out, tree.nodes, &both, nullptr, 0x0200), 0u);
  EXPECT_EQ(GetCollisionList(out, tree.nodes, &both, nullptr, 1), 1u);  // bounded
  EXPECT_EQ(IsCollideAABBBSPWithBoundBox(tree.nodes, &both, nullptr), N(5));  // last child first
  EXPECT_EQ(IsCollideAABBBSPWithBoundBox(tree.nodes, &both, N(5)), N(4));
  EXPECT_EQ(IsCollideCustomAABBBSPWithBoundBox(tree.nodes, &both, BSP_NODE_FILE), nullptr);  // no owner object
  EXPECT_EQ(IsCollideCustomAABBBSPWithBoundBox(tree.nodes, &both, BSP_NODE_CHARACTER), nullptr);
}

TEST_F(Queries, BoxesInTheNodeOwnersSpace) {
  // A tree moved by its world matrix: the query box is moved back before it
  // is compared.
  D3DMATRIX world = {};
  world._11 = world._22 = world._33 = world._44 = 1;
  world._41 = 100;
  // The nodes keep the address of a local matrix, so the queries that use it have to stay in this
  // test. The next test gets a newly loaded tree.
  for (DWORD i = 0; i < tree.count; ++i) tree.nodes[i].world = &world;
  _AABB_COLLISION out[4];
  // Moved back by 100, x 101..102 becomes 1..2, which just touches the wall's face at x 2; y
  // starts at 0.5, clear of the floor.
  _BOUNDBOX wall = {101, 102, 0.5f, 1, 0, 1};
  ASSERT_EQ(GetCollisionList(out, tree.nodes, &wall, nullptr), 1u);
  EXPECT_EQ(out[0].node, N(5));
  __3DCOORD from = {95, 1, 0}, dir = {1, 0, 0};
  float t;
  EXPECT_EQ(GetCollideLineAABBBSP(tree.nodes, &from, &dir, 20, &t, nullptr, 0xFFFF), N(5));
  EXPECT_FLOAT_EQ(t, 7);
}

// A plane holds the points where normal times point equals the last number, and its normal points
// out of the kept space: x = 1 and -x = 1. The wall at x 2 is wholly in front of the first and is
// dropped. With zero planes nothing is dropped.
TEST_F(Queries, FrustumLeaves) {
  // Two planes keeping x in [-1, 1]: the floor triangles cross it, the wall
  // box lies in front of the right plane.
  PLANE_EQUATION planes[2] = {{1, 0, 0, 1}, {-1, 0, 0, 1}};
  _AABB_COLLISION out[8];
  DWORD n = GetFrustumCollisionList(out, tree.nodes, 2, planes);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(out[0].node, N(3));
  EXPECT_EQ(out[1].node, N(4));
  EXPECT_EQ(GetFrustumCollisionList(out, tree.nodes, 0, planes), 4u);
}

// A square floor cut along its diagonal so that the shared edge is the
// v1-v2 edge of both triangles (u + v = 1 on it). A point on that edge lies
// on both triangles: a ray straight down onto it must find the floor, and
// a segment through it must be blocked.
TEST(CollisionEdges, RayOntoTheSharedEdgeOfTwoFloorTriangles) {
  LoadedBsp floor{TreeOf({Tri({0, 0, 0, 0, 0, 4, 4, 0, 0}, 0x1000), Tri({4, 0, 4, 4, 0, 0, 0, 0, 4}, 0x1000)})};
  ASSERT_EQ(floor.ok, 1);
  pGroundBSP = floor.nodes;
  const float along[] = {0.5f, 1, 1.3f, 2, 2.7f, 3, 3.9f};
  for (float x : along) {
    SCOPED_TRACE(x);
    // Puts the point on the shared edge x + z = 4. Values such as 1.3 have no exact float, so u +
    // v can round to slightly more than 1 and the triangle test needs some tolerance there.
    const float z = 4 - x;
    const __3DCOORD from = {x, 5, z}, down = {0, -1, 0};
    float t = -1;
    _AABB_BSP* hit = GetCollideLineAABBBSP(floor.nodes, &from, &down, 10, &t, nullptr, 0x1000);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == &floor.nodes[1] || hit == &floor.nodes[2]);
    EXPECT_FLOAT_EQ(t, 5);
    __3DCOORD a = from, b = {x, -5, z};
    EXPECT_TRUE(RayCasting(&a, &b, 0x1000));
    EXPECT_FALSE(IsVisiblePosition(&a, &b));
    __3DCOORD o = from, seg = {0, -10, 0};
    EXPECT_EQ(IsLineCollideFace(&o, &seg, floor.nodes[1].face) + IsLineCollideFace(&o, &seg, floor.nodes[2].face),
              2);
  }
  // Just outside the square is still outside.
  const __3DCOORD outside = {4.01f, 5, 2}, down = {0, -1, 0};
  // The point is 0.01 past the side at x 4, so the tolerance that closes the shared edge has to
  // stay smaller than that.
  float t;
  EXPECT_EQ(GetCollideLineAABBBSP(floor.nodes, &outside, &down, 10, &t, nullptr, 0x1000), nullptr);
  // There is no teardown here, so the global is cleared by hand before floor is destroyed.
  pGroundBSP = nullptr;
}

TEST(CollisionPrimitives, TriangleAndBox) {
  // This vertex order makes the normal point up, so a line going down meets the front and one
  // going up meets the back.
  __3DCOORD v0 = {0, 0, 0}, v1 = {0, 0, 1}, v2 = {1, 0, 0};
  FACE f = {};
  f.type = 1;
  f.v[0] = &v0, f.v[1] = &v1, f.v[2] = &v2;
  ComputeFaceGeometry(&f);
  float t, u, v;
  __3DCOORD hit;
  __3DCOORD o = {0.25f, 1, 0.25f}, down = {0, -2, 0}, up = {0, 2, 0}, along = {1, 0, 0};
  ASSERT_TRUE(CollideWithPlane(&o, &down, &f, &t, &u, &v, &hit));
  // t counts in lengths of the direction vector: 1 unit of height at 2 units per step gives 0.5.
  EXPECT_FLOAT_EQ(t, 0.5f);
  EXPECT_FLOAT_EQ(hit.y, 0);
  __3DCOORD below = {0.25f, -1, 0.25f};
  EXPECT_FALSE(CollideWithPlane(&below, &up, &f, &t, nullptr, nullptr, nullptr));  // from behind
  EXPECT_FALSE(CollideWithPlane(&o, &along, &f, &t, nullptr, nullptr, nullptr));   // along it
  EXPECT_EQ(IsLineCollideFace(&o, &down, &f), 1);
  // The last argument decides about back faces: with false a hit from below counts, with true it
  // is rejected.
  EXPECT_TRUE(CheckIntersection(&f, &below, &up, false));
  EXPECT_FALSE(CheckIntersection(&f, &below, &up, true));

  _BOUNDBOX box = {0.1f, 0.2f, -0.1f, 0.1f, 0.1f, 0.2f};
  EXPECT_TRUE(CheckIntersection(&box, &f));
  _BOUNDBOX above = {0.1f, 0.2f, 0.1f, 0.3f, 0.1f, 0.2f};
  EXPECT_FALSE(CheckIntersection(&above, &f));
  // The plane passes through a box far beside the triangle: it still collides.
  _BOUNDBOX beside = {5, 6, -1, 1, 5, 6};
  EXPECT_EQ(IsBoundBoxCollideFace(&f, &beside, nullptr, nullptr), 1);
  EXPECT_EQ(IsBoundBoxCollideFace(&f, &above, nullptr, nullptr), 0);
  float highest = -5;
  EXPECT_EQ(IsBoundBoxCollideFace(&f, &beside, &highest, nullptr), 1);
  EXPECT_FLOAT_EQ(highest, 0);

  BOUNDBOX_FACE face;
  __3DCOORD start = {-5, 0, 0};
  _BOUNDBOX unit = {-1, 1, -1, 1, -1, 1};
  EXPECT_FLOAT_EQ(GetCollideLineBoundBoxPosition(&start, &along, &unit, &face), 4);
  EXPECT_EQ(face, BBF_MIN_X);
  __3DCOORD back = {-1, 0, 0};
  EXPECT_FLOAT_EQ(GetCollideLineBoundBoxPosition(&start, &back, &unit, &face), COLLISION_FAR);
  EXPECT_EQ(face, BBF_NONE);
  EXPECT_EQ(IsCollideLineBoundBox(&start, &along, &unit), 1);
  EXPECT_EQ(IsCollideLineBoundBox(&start, &back, &unit), 0);
  // Here the vector's length is the segment's length: from x -5, 10 passes the box face at -1,
  // while 3 ends at -2. IsCollideLineBoundBox above already hits with a vector of length 1, so it
  // treats its line as unbounded.
  __3DCOORD seg = {10, 0, 0};
  EXPECT_TRUE(CheckIntersection(&unit, &start, &seg));
  __3DCOORD shortSeg = {3, 0, 0};
  EXPECT_FALSE(CheckIntersection(&unit, &start, &shortSeg));

  __3DCOORD p = {0.25f, 3, 0.25f}, out;
  EXPECT_FLOAT_EQ(GetLinePlaneIntersection(&p, &down, &f, &out), 1.5f);
  EXPECT_FLOAT_EQ(out.y, 0);
  EXPECT_FLOAT_EQ(GetLinePlaneIntersection(&p, &along, &f, &out), COLLISION_FAR);
  // This is the plane y = 2, so from y 3 at 2 units per step the result is (3 - 2) / 2 = 0.5.
  PLANE_EQUATION plane = {0, 1, 0, 2};
  EXPECT_FLOAT_EQ(GetLinePlaneIntersection(&p, &down, &plane, &out), 0.5f);
}
