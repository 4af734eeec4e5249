// CToss against box leaves of a hand-made tree and against the floor of a
// generated arena.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/collision/aabbbsp.h"
#include "Engine/collision/collision.h"
#include "game/effect/toss.h"
#include "game/world/worldglobals.h"
#include "tests/game/world/worldfixture.h"

namespace {

// A root holding box leaves (the solid type bit 4 set on each).
class BoxWorld {
 public:
  // The leaves get their full number at once and are never resized, because the children hold
  // their addresses. The root takes the child array only after the loop, when the vector has
  // stopped growing.
  explicit BoxWorld(std::initializer_list<_BOUNDBOX> boxes) : m_Leaves(boxes.size()) {
    worldtest::MakeAngleTables();
    m_Root.leafKind = BSP_LEAF_FACE;
    m_Root.box = {-1000, 1000, -1000, 1000, -1000, 1000};
    size_t i = 0;
    for (const _BOUNDBOX& b : boxes) {
      _AABB_BSP& leaf = m_Leaves[i];
      leaf.leafKind = BSP_LEAF_BOX;
      leaf.box = b;
      leaf.typeBits = 4;
      m_Children.push_back(&leaf);
      ++i;
    }
    m_Root.count = m_Root.capacity = static_cast<DWORD>(m_Children.size());
    m_Root.children = m_Children.data();
    // The ground tree is a single global, so only one BoxWorld can be in use at a time.
    pGroundBSP = &m_Root;
  }
  // The child array belongs to the vector, so the root lets go of it before the members are
  // destroyed, and the global no longer points at a tree that is going away.
  ~BoxWorld() {
    m_Root.children = nullptr;
    pGroundBSP = nullptr;
  }
  // Leaves are numbered in the order of the boxes given. Their addresses stay the same, so a test
  // can compare them with what Handler() returns.
  _AABB_BSP* Leaf(size_t i) { return &m_Leaves[i]; }

 private:
  _AABB_BSP m_Root{};
  std::vector<_AABB_BSP> m_Leaves;
  std::vector<_AABB_BSP*> m_Children;
};

const __3DCOORD kNoForce = {0, 0, 0};

void ExpectVec(const __3DCOORD& v, float x, float y, float z, const char* what) {
  EXPECT_FLOAT_EQ(v.x, x) << what;
  EXPECT_FLOAT_EQ(v.y, y) << what;
  EXPECT_FLOAT_EQ(v.z, z) << what;
}

TEST(Toss, BouncesOffAWallItReachesExactlyAtTheEndOfItsStep) {
  BoxWorld world({{10, 12, -5, 5, -5, 5}});
  CToss toss;
  // From x = 8 at speed 2 the face at x = 10 is reached at t = 1.0, the very end of the step. The
  // bounce then gives -2 * 0.5 = -1.
  const __3DCOORD at = {8, 0, 0}, v = {2, 0, 0}, g = {0, -0.5f, 0};
  ASSERT_EQ(toss.Initialize(&at, &v, &g, 0.5f, nullptr), 1);
  ExpectVec(toss.LastNormal(), 0, 0, 0, "cleared");
  EXPECT_EQ(toss.Handler(), world.Leaf(0)) << "t = 1.0 is within the step";
  ExpectVec(toss.Position(), 10, 0, 0, "on the face");
  ExpectVec(toss.LastNormal(), -1, 0, 0, "the face it came through");
  EXPECT_NEAR(toss.Velocity().x, -1, 1e-5) << "mirrored and halved";
  EXPECT_NEAR(toss.Velocity().y, 0, 1e-5) << "no acceleration in a bouncing step";
  // A free step moves, then accelerates.
  EXPECT_EQ(toss.Handler(), nullptr);
  // 10 - 1 = 9: the free step moves with the old velocity, and the acceleration of -0.5 is added
  // only afterwards, so it first affects the next move.
  EXPECT_NEAR(toss.Position().x, 9, 1e-5);
  EXPECT_NEAR(toss.Velocity().y, -0.5f, 1e-5);
}

TEST(Toss, ABounceOfZeroStopsItWhereItHit) {
  BoxWorld world({{10, 12, -5, 5, -5, 5}});
  CToss toss;
  // The face is 1 away at speed 2, so the hit comes at t = 0.5. The rest of the step is not used:
  // the position stays on the face.
  const __3DCOORD at = {9, 0, 0}, v = {2, 0, 0}, g = {0, -0.25f, 0};
  toss.Initialize(&at, &v, &g, 0.0f, nullptr);
  EXPECT_EQ(toss.Handler(), world.Leaf(0));
  ExpectVec(toss.Position(), 10, 0, 0, "stopped on the face");
  ExpectVec(toss.Velocity(), 0, 0, 0, "no speed left");
  EXPECT_EQ(toss.Handler(), nullptr) << "the next step is free";
  ExpectVec(toss.Position(), 10, 0, 0, "it stays");
  // A zero bounce does not put the toss to sleep. The free step moves it by nothing and then adds
  // -0.25, so it would start to fall in the step after.
  ExpectVec(toss.Velocity(), 0, -0.25f, 0, "the acceleration applies again");
}

TEST(Toss, ACornerHitTakesTheFirstFaceInTableOrder) {
  struct Case {
    __3DCOORD from, v, normal;
  } cases[] = {
      // minimum x and minimum y at once: minimum x wins.
      {{-1, -1, 1}, {1, 1, 0}, {-1, 0, 0}},
      // maximum x and maximum z: maximum x wins.
      {{3, 1, 3}, {-1, 0, -1}, {1, 0, 0}},
      // minimum y and maximum z: minimum y wins.
      {{1, -1, 3}, {0, 1, -1}, {0, -1, 0}},
  };
  for (const Case& k : cases) {
    // Each start is 1 away from two faces along both moving axes, so both are reached at t = 1 and
    // only the table order can decide. The world is built anew for each case.
    BoxWorld world({{0, 2, 0, 2, 0, 2}});
    CToss toss;
    toss.Initialize(&k.from, &k.v, &kNoForce, 1.0f, nullptr);
    ASSERT_EQ(toss.Handler(), world.Leaf(0));
    ExpectVec(toss.LastNormal(), k.normal.x, k.normal.y, k.normal.z, "corner");
  }
}

TEST(Toss, NeverReportsItsSkipLeaf) {
  // The thrower's own box around the start, a wall behind it.
  BoxWorld world({{-1, 1, -1, 1, -1, 1}, {4, 5, -5, 5, -5, 5}});
  CToss toss;
  const __3DCOORD at = {-3, 0, 0}, v = {2, 0, 0};
  toss.Initialize(&at, &v, &kNoForce, 1.0f, world.Leaf(0));
  // The x values are -1, 1 and 3: the path touches the skipped box and passes right through it.
  // The fourth step would go to 5 and meets the wall at 4.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(toss.Handler(), nullptr) << "step " << i;
  EXPECT_EQ(toss.Handler(), world.Leaf(1)) << "the wall, at x = 4";
  // Starting inside the skip leaf changes nothing.
  const __3DCOORD inside = {0, 0, 0}, up = {0, 0.5f, 0};
  toss.Initialize(&inside, &up, &kNoForce, 1.0f, world.Leaf(0));
  // At 0.5 a step it climbs from 0 to 2 and leaves through the top at y = 1, so going out of the
  // skip leaf is not reported either.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(toss.Handler(), nullptr);
}

TEST(Toss, AHitWithASpeedTooSmallToMeasureLeavesItAtRest) {
  // A velocity whose length underflows to 0 still reaches a face this near.
  BoxWorld world({{0.5e-30f, 1, -1, 1, -1, 1}});
  CToss toss;
  // The square of 1e-30 is too small for a float and becomes 0, so dividing by the length would
  // give values that are not finite. The face lies at half the step, so the hit itself still
  // happens.
  const __3DCOORD at = {0, 0, 0}, v = {1e-30f, 0, 0};
  toss.Initialize(&at, &v, &kNoForce, 0.5f, nullptr);
  ASSERT_EQ(toss.Handler(), world.Leaf(0));
  EXPECT_TRUE(std::isfinite(toss.Velocity().x) && std::isfinite(toss.Velocity().y) &&
              std::isfinite(toss.Velocity().z));
  ExpectVec(toss.Velocity(), 0, 0, 0, "at rest");
}

TEST(Toss, BouncesOffTheArenaFloorAlongTheFaceNormal) {
  worldtest::MakeAngleTables();
  worldtest::ArenaGround ground;
  ASSERT_TRUE(ground.Ok());
  __3DCOORD start = ground.StartPoint(6);
  start.y += 3;
  CToss toss;
  const __3DCOORD v = {0.3f, -1.0f, 0}, g = {0, -0.1f, 0};
  toss.Initialize(&start, &v, &g, 0.5f, nullptr);
  _AABB_BSP* hit = nullptr;
  // Stops at the first hit, so the checks below see the position and velocity straight after the
  // bounce. The limit of 20 steps ends the loop if the floor is missed.
  for (int i = 0; i < 20 && !hit; ++i) hit = toss.Handler();
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->leafKind, BSP_LEAF_FACE);
  EXPECT_NEAR(toss.Position().y, 0, 1e-3) << "it lies on the floor";
  // For a face leaf the normal is the face's own, unlike a box leaf, where it is the axis of the
  // side that was hit.
  ExpectVec(toss.LastNormal(), hit->face->nx, hit->face->ny, hit->face->nz, "the face's normal");
  EXPECT_GT(toss.Velocity().y, 0) << "it goes up again";
  EXPECT_GT(toss.Velocity().x, 0) << "and on along x";
}

TEST(Toss, ThePoolHoldsWhatWasMadeAndFreesItAtRelease) {
  // The pool is global and may hold paths from an earlier test, so it is emptied before the count
  // is checked.
  ReleaseGlobalTossList();
  MakeGlobalTossList(500);
  EXPECT_EQ(GetGlobalTossCount(), 500);
  // Asking for more neither adds to the 500 nor shrinks the pool to 3. A different size therefore
  // needs a release first.
  MakeGlobalTossList(3);
  EXPECT_EQ(GetGlobalTossCount(), 500) << "a full pool takes no more";
  ReleaseGlobalTossList();
  EXPECT_EQ(GetGlobalTossCount(), 0);
}

}  // namespace
