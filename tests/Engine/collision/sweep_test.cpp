#include <gtest/gtest.h>

#include "Engine/camera/camera.h"
#include "Engine/collision/sweep.h"
#include "tests/Engine/collision/bsp_fixture.h"

namespace {

struct Move {
  LoadedBsp tree;
  SCollisionParam cp;
  DWORD flags = 0;
  explicit Move(const std::vector<LeafDesc>& leaves) : tree(TreeOf(leaves)) {
    cp.root = tree.nodes;
    cp.mask = 0xFFFF;
    cp.resultFlags = &flags;
  }
  _BOUNDBOX Run(_BOUNDBOX box, __3DCOORD velocity, DWORD kind = 2) {
    cp.box = box;
    cp.velocity = velocity;
    cp.kind = kind;
    flags = 0;
    EXPECT_EQ(DetectCollision(&cp), 1);
    return cp.result;
  }
};

// A floor at y = 0 over x, z in [-20, 20] (two triangles facing up).
std::vector<LeafDesc> Floor() {
  return {Tri({-20, 0, -20, -20, 0, 20, 20, 0, 20}), Tri({-20, 0, -20, 20, 0, 20, 20, 0, -20})};
}

// A wall at x = 2 facing -x, from y = -10 to 10 and z = -10 to 10.
std::vector<LeafDesc> WallX(float x) {
  return {Tri({x, -10, -10, x, -10, 10, x, 10, 10}), Tri({x, -10, -10, x, 10, 10, x, 10, -10})};
}

const _BOUNDBOX kUnit = {0, 1, 0.1f, 1.1f, 0, 1};

}  // namespace

TEST(SweptBox, WallsStopOrSlide) {
  Move m(WallX(2));
  // Kind 2 slides along the wall, keeping the motion along it.
  _BOUNDBOX r = m.Run(kUnit, {2, 0, 2}, 2);
  EXPECT_LE(r.maxx, 2.0f);
  EXPECT_GT(r.maxx, 1.9f);
  EXPECT_GT(r.minz, 1.8f);
  EXPECT_NEAR(m.cp.normal.x, -1.0f, 1e-3f);
  // Kind 0 stops at the contact.
  r = m.Run(kUnit, {2, 0, 2}, 0);
  EXPECT_LE(r.maxx, 2.0f);
  EXPECT_NEAR(r.minz, 0.975f, 0.03f);
  // Nothing in the way: 0.975 of the motion, and the normal stays up.
  r = m.Run(kUnit, {-1, 0, 0}, 2);
  EXPECT_FLOAT_EQ(r.minx, -0.975f);
  EXPECT_FLOAT_EQ(m.cp.normal.y, 1.0f);
  EXPECT_EQ(m.flags, 0u);
}

TEST(SweptBox, StandsOnGroundAndClimbsRamps) {
  std::vector<LeafDesc> leaves = Floor();
  // A ramp rising 1 in 2 along +x from x = 3.
  leaves.push_back(Tri({3, 0, -5, 3, 0, 5, 9, 3, 5}));
  leaves.push_back(Tri({3, 0, -5, 9, 3, 5, 9, 3, -5}));
  Move m(leaves);
  // Falling with kind 1 stops on the floor and sets the ground bit.
  _BOUNDBOX r = m.Run({0, 1, 2, 3, 0, 1}, {0, -5, 0}, 1);
  EXPECT_GE(r.miny, 0.0f);
  EXPECT_LT(r.miny, 0.1f);
  EXPECT_EQ(m.flags & SCP_RESULT_GROUND, SCP_RESULT_GROUND);
  EXPECT_NEAR(m.cp.normal.y, 1.0f, 1e-3f);
  // Walking up the ramp with kind 2: the box rises with it.
  r = m.Run({3.5f, 4.5f, 0.8f, 1.8f, 0, 1}, {3, 0, 0}, 2);
  EXPECT_GT(r.miny, 1.5f);
  EXPECT_GT(r.minx, 4.5f);
  EXPECT_LT(m.cp.normal.x, 0.0f);
}

TEST(SweptBox, StepsUpLowStepsOnly) {
  // The riser at x = 2 up to y = 0.3 (one tall triangle, so that its top
  // edge is what the box touches), the step's top behind it.
  std::vector<LeafDesc> step = {Tri({2, 0.3f, -5, 2, -20, 0, 2, 0.3f, 5}),
                                Tri({2, 0.3f, -5, 2, 0.3f, 5, 6, 0.3f, 5}),
                                Tri({2, 0.3f, -5, 6, 0.3f, 5, 6, 0.3f, -5})};
  const _BOUNDBOX start = {1, 1.5f, 0, 1, -0.5f, 0.5f};
  for (float height : {0.5f, 0.2f}) {
    SCOPED_TRACE(height);
    Move m(step);
    m.cp.mode = SCP_MODE_STEP_UP;
    m.cp.stepHeight = height;
    _BOUNDBOX r = m.Run(start, {1, 0, 0}, 2);
    if (height > 0.3f) {
      EXPECT_GT(r.maxx, 2.2f);
      EXPECT_GT(r.miny, 0.3f);
      EXPECT_LT(r.miny, 0.6f);
    } else {
      EXPECT_LE(r.maxx, 2.0f);
      EXPECT_FLOAT_EQ(r.miny, 0.0f);
    }
  }
}

TEST(SweptBox, CornersAndThinWallsAtSpeed) {
  std::vector<LeafDesc> corner = WallX(2);
  // A second wall at z = 2 facing -z.
  corner.push_back(Tri({-10, -10, 2, 10, -10, 2, 10, 10, 2}));
  corner.push_back(Tri({-10, -10, 2, 10, 10, 2, -10, 10, 2}));
  Move m(corner);
  _BOUNDBOX r = m.Run(kUnit, {3, 0, 2}, 2);
  EXPECT_LE(r.maxx, 2.0f);
  EXPECT_LE(r.maxz, 2.0f);
  EXPECT_GT(r.maxx, 1.9f);
  EXPECT_GT(r.maxz, 1.9f);

  // A zero-thickness wall at x = 50 does not let a fast box through.
  Move thin(WallX(50));
  for (float speed : {60.f, 500.f, 1e5f}) {
    SCOPED_TRACE(speed);
    r = thin.Run(kUnit, {speed, 0, 0}, 0);
    EXPECT_LE(r.maxx, 50.0f);
    EXPECT_GT(r.maxx, 48.0f);
  }
}

TEST(SweptBox, OverlapsStuckBoxesAndHistory) {
  Move m({BoxL({0.5f, 3, 0, 2, 0, 2})});
  // Already deeper than 0.025 inside the box leaf along the motion: it passes.
  _BOUNDBOX r = m.Run({0, 1, 0.5f, 1.5f, 0.5f, 1.5f}, {1, 0, 0}, 2);
  EXPECT_FLOAT_EQ(r.minx, 0.975f);
  // A motion shorter than 0.001 only tests for overlap: stuck, and with an
  // empty history the box stays where it is.
  r = m.Run({0, 1, 0.5f, 1.5f, 0.5f, 1.5f}, {0.0001f, 0, 0}, 2);
  EXPECT_FLOAT_EQ(r.minx, 0.0f);
  EXPECT_EQ(m.flags, SCP_RESULT_GROUND);
  // With a recorded free position it steps back to it, most recent first.
  m.cp.history->Record({-5, -4, 0, 1, 0, 1});
  m.cp.history->Record({-3, -2, 0, 1, 0, 1});
  r = m.Run({0, 1, 0.5f, 1.5f, 0.5f, 1.5f}, {0, 0, 0}, 2);
  EXPECT_FLOAT_EQ(r.minx, -3.0f);
  r = m.Run({0, 1, 0.5f, 1.5f, 0.5f, 1.5f}, {0, 0, 0}, 2);
  EXPECT_FLOAT_EQ(r.minx, -5.0f);
  r = m.Run({0, 1, 0.5f, 1.5f, 0.5f, 1.5f}, {0, 0, 0}, 2);
  EXPECT_FLOAT_EQ(r.minx, 0.0f);
  // Free and tiny: nothing moves.
  r = m.Run({-9, -8, 0, 1, 0, 1}, {0.0005f, 0, 0}, 2);
  EXPECT_NEAR(r.minx, -9.0f, 0.001f);
}

TEST(SweptBox, RefusedRecordsAndDegenerateInput) {
  Move m(Floor());
  m.cp.kind = 4;
  EXPECT_EQ(DetectCollision(&m.cp), 0);
  m.cp.kind = 2;
  m.cp.inputFlags = 0x100;
  EXPECT_EQ(DetectCollision(&m.cp), 0);
  m.cp.inputFlags = 1;  // gather only
  m.cp.box = {0, 1, 0.1f, 1, 0, 1};
  m.cp.velocity = {0, -1, 0};
  EXPECT_EQ(DetectCollision(&m.cp), 0);
  EXPECT_EQ(m.cp.leafCount, 2);
  m.cp.inputFlags = 2;
  // NaN and huge motions end with a defined box.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  _BOUNDBOX r = m.Run({0, 1, 0.1f, 1, 0, 1}, {nan, 0, 0}, 2);
  EXPECT_FLOAT_EQ(r.minx, 0.0f);
  r = m.Run({0, 1, 0.1f, 1, 0, 1}, {0, -1e30f, 0}, 1);
  EXPECT_GE(r.miny, 0.0f);
  // No tree: the box moves freely.
  m.cp.root = nullptr;
  r = m.Run({0, 1, 0.1f, 1, 0, 1}, {0, -1, 0}, 1);
  EXPECT_FLOAT_EQ(r.miny, 0.1f - 0.975f);
}

TEST(SweptBox, ANewRecordAndTheCameraRecord) {
  // Construction: no mode bits, kind 2, both flag words 2, two rings of
  // 128, and every counter and result field 0 (the contact normal too).
  SCollisionParam cp;
  EXPECT_EQ(cp.mode, 0u);
  EXPECT_EQ(cp.kind, 2u);
  EXPECT_EQ(cp.inputFlags, 2u);
  EXPECT_EQ(cp.outputFlags, 2u);
  ASSERT_NE(cp.history, nullptr);
  ASSERT_NE(cp.history2, nullptr);
  EXPECT_EQ(cp.history->GetCapacity(), 128);
  EXPECT_EQ(cp.history2->GetCapacity(), 128);
  EXPECT_EQ(cp.normal.x, 0.0f);
  EXPECT_EQ(cp.normal.y, 0.0f);
  EXPECT_EQ(cp.normal.z, 0.0f);
  EXPECT_EQ(cp.result.maxy, 0.0f);
  EXPECT_EQ(cp.stepHeight, 0.0f);
  EXPECT_EQ(cp.hitCount + cp.leafCount + cp.candidateCount + cp.hitIndex, 0);
  EXPECT_EQ(cp.hitLeaf, nullptr);
  // Its lists point into the tables every record shares, from the start
  // (a caller that fills them itself, mode bit 1, writes there).
  SCollisionParam other;
  EXPECT_NE(cp.candidates, nullptr);
  EXPECT_NE(cp.leaves, nullptr);
  EXPECT_EQ(cp.candidates, other.candidates);
  EXPECT_EQ(cp.leaves, other.leaves);

  // The camera's record stops at contacts with camera geometry.
  InitCameraCP();
  EXPECT_EQ(CameraCP.kind, 0u);
  EXPECT_EQ(CameraCP.mask, 0x100u);
  EXPECT_EQ(CameraCP.inputFlags, 2u);
}
