#include <gtest/gtest.h>

#include <cmath>

#include "Engine/cloth/cloth.h"
#include "Engine/math/angle.h"
#include "Engine/math/floathelp.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"

namespace {

class Cloth : public ::testing::Test {
 protected:
  void SetUp() override {
    build_sqrt_table();
    sin_ptr = MakeSinTable(8, V3D_ANGLE_TABLE_SIZE);
    cos_ptr = MakeCosTable(8, V3D_ANGLE_TABLE_SIZE);
    asin_ptr = MakeASinTable(V3D_ASIN_TABLE_SIZE);
    InitObjectPackage(&parent);
    InitObjectPackage(&piece);
    piece.parent = &parent;
    piece.y = -1;  // hangs one unit below the parent's origin
    piece.cloth = {};
    motion.axis = 4;  // hangs along the negated second row (down)
    motion.length = 1;
    // The local matrix starts at the rest anchor.
    piece.local._42 = -1;
  }
  void TearDown() override {
    delete[] sin_ptr;
    delete[] cos_ptr;
    delete[] asin_ptr;
    sin_ptr = cos_ptr = asin_ptr = nullptr;
  }
  // The angle between the piece's hanging axis and the parent's.
  float Lag() {
    const float* p = parent.world.m[1];
    const float* q = piece.world.m[1];
    float d = p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    return std::acos(std::fmin(1.0f, std::fmax(-1.0f, d))) * 57.29578f;
  }
  OBJECT_PACKAGE parent, piece;
  CLOTH_MOTION& motion = piece.cloth;
  __3DCOORD still = {0, 0, 0};
};

}  // namespace

TEST_F(Cloth, AlignedStiffPieceStaysStill) {
  motion.stiffness[0] = motion.stiffness[1] = motion.stiffness[2] = 1;
  SetClothMatrix(&piece, &still);
  for (float s : motion.swing) EXPECT_FLOAT_EQ(s, 0);
  EXPECT_FLOAT_EQ(piece.world._42, -1);  // at the anchor below the parent
  EXPECT_FLOAT_EQ(piece.world._22, 1);
  EXPECT_FLOAT_EQ(piece.local._22, 1);

  __3DCOORD force;
  SetExternalForce(&force);
  EXPECT_FLOAT_EQ(force.y, -0.13f);
}

TEST_F(Cloth, SwingsBelowADegreeTurnNothing) {
  // A sideways pull small enough for a swing under one degree.
  motion.stiffness[0] = motion.stiffness[1] = motion.stiffness[2] = 0.99f;
  __3DCOORD nudge = {0.5f, 0, 0};
  SetClothMatrix(&piece, &nudge);
  EXPECT_NE(motion.swing[2], 0.0f);
  EXPECT_LT(std::fabs(motion.swing[2]), 1.0f);
  EXPECT_FLOAT_EQ(piece.world._11, 1);
  EXPECT_FLOAT_EQ(piece.world._22, 1);
}

TEST_F(Cloth, SwingsTowardTheParentsOrientation) {
  // The parent turns 30 degrees about z; the piece follows over the frames.
  SetMatrix(WORD(V3D_ANGLE_TURN), WORD(V3D_ANGLE_TURN), WORD(V3D_ANGLE_TURN + 30 * 8), &parent.world);
  motion.stiffness[0] = motion.stiffness[1] = motion.stiffness[2] = 0.5f;
  motion.damping = 0.3f;
  SetClothMatrix(&piece, &still);
  float first = Lag();
  EXPECT_GT(first, 10.0f);
  for (int i = 0; i < 40; ++i) SetClothMatrix(&piece, &still);
  EXPECT_LT(Lag(), first / 2);
}

TEST_F(Cloth, EachReferenceCopySwingsOnItsOwn) {
  motion.damping = 0.5f;
  OBJECT_PACKAGE copy;
  InitObjectPackage(&copy);
  MakeReferenceObjectPackage(&piece, &copy);
  copy.parent = &parent;
  __3DCOORD wind = {3, 0, 0};
  SetClothMatrix(&copy, &wind);
  EXPECT_NE(copy.cloth.swing[2], 0.0f);
  EXPECT_FLOAT_EQ(piece.cloth.swing[2], 0.0f);
}

TEST_F(Cloth, SwingsOfWholeTurnsTurnLikeTheirRest) {
  // Stiffness 1 and damping 1 keep a swing as it stands. A swing of -765 or
  // 1035 degrees about x is the turn of -45 (two or three whole turns more).
  motion.stiffness[0] = motion.stiffness[1] = motion.stiffness[2] = 1;
  motion.damping = 1;
  const WORD minus45 = WORD(V3D_ANGLE_TURN - 45 * 8);
  for (float swing : {-765.0f, 1035.0f, -45.0f}) {
    SCOPED_TRACE(swing);
    motion.swing[0] = swing, motion.swing[1] = motion.swing[2] = 0;
    InitializeMatrix(&piece.local);
    piece.local._42 = -1;
    SetClothMatrix(&piece, &still);
    EXPECT_FLOAT_EQ(motion.swing[0], swing);
    EXPECT_FLOAT_EQ(piece.world._22, cos_ptr[minus45]);
    EXPECT_FLOAT_EQ(piece.world._23, sin_ptr[minus45]);
  }
}

namespace {

// One frame of the rule worked out on its own: the swing it leaves and the
// pull's length n, from the piece before the frame.
struct Frame {
  float swing[3];
  float n;
};
Frame Expected(const OBJECT_PACKAGE& piece, const __3DCOORD& f) {
  const CLOTH_MOTION& c = piece.cloth;
  const D3DMATRIX& M = piece.local;
  const D3DMATRIX& W = piece.parent->world;
  float a[3] = {0, 0, 0};
  if (c.axis < 6)
    for (int k = 0; k < 3; ++k) a[k] = (c.axis < 3 ? 1.0f : -1.0f) * M.m[c.axis % 3][k];
  // R = the transpose of M's rotation times the parent's; entries 1-based.
  auto R = [&](int i, int j) {
    return M.m[0][i - 1] * W.m[0][j - 1] + M.m[1][i - 1] * W.m[1][j - 1] + M.m[2][i - 1] * W.m[2][j - 1];
  };
  float off[3] = {piece.x - piece.parent->x, piece.y - piece.parent->y, piece.z - piece.parent->z};
  float A[3], G[3];
  for (int k = 0; k < 3; ++k) A[k] = off[0] * W.m[0][k] + off[1] * W.m[1][k] + off[2] * W.m[2][k] + W.m[3][k];
  const float force[3] = {f.x, c.weight * f.y, f.z};
  for (int k = 0; k < 3; ++k) G[k] = a[k] * c.length - (A[k] - M.m[3][k]) + force[k];
  Frame out;
  out.n = std::sqrt(G[0] * G[0] + G[1] * G[1] + G[2] * G[2]);
  for (float& g : G) g /= out.n;
  const float cross[3] = {a[1] * G[2] - a[2] * G[1], a[2] * G[0] - a[0] * G[2], a[0] * G[1] - a[1] * G[0]};
  for (int k = 0; k < 3; ++k) out.swing[k] = (1 - c.stiffness[k]) * GetArcSin(cross[k]) + c.damping * c.swing[k];
  out.swing[0] += GetArcSin(c.stiffness[0] * R(2, 3));
  out.swing[1] += GetArcSin(c.stiffness[1] * R(3, 1));
  out.swing[2] += GetArcSin(c.stiffness[2] * R(1, 2));
  return out;
}

WORD Degrees(float d) { return WORD(int(std::trunc(d)) * 8 + V3D_ANGLE_TURN); }

}  // namespace

// Each term of the frame against the rule: the pull (axis x length, the
// anchor's drift, the force with its y weighted), the bend, the damping, and
// the spring-back through the entries (2, 3), (3, 1) and (1, 2) of the
// relative rotation, each scaled by its own axis' stiffness. The parent is
// turned about all three axes so that those entries all differ from their
// mirrors, and the piece starts turned on its own; the new matrix is the old
// one turned by the whole degrees (old x turn), at the anchor.
TEST_F(Cloth, EachTermOfTheFrameFollowsTheRule) {
  struct Case {
    int turn[3];  // the parent's, degrees
    int own[3];   // the piece's orientation before the frame, degrees
    DWORD axis;
    float length, damping, weight;
    float stiffness[3], swing[3];
    __3DCOORD force;
  };
  const Case cases[] = {
      {{20, -15, 25}, {0, 0, 0}, 4, 0.8f, 0.4f, 2.0f, {0.3f, 0.5f, 0.8f}, {5, -7, 3}, {0.2f, -0.13f, -0.1f}},
      {{-40, 15, -25}, {10, -5, 20}, 0, 0.8f, 0.0f, 0.5f, {0.9f, 0.2f, 0.6f}, {0, 0, 0}, {-0.3f, -0.5f, 0.4f}},
      {{10, 35, -60}, {-15, 10, 5}, 5, 0.6f, 0.7f, 3.0f, {0.6f, 0.7f, 0.25f}, {-12, 4, 9}, {0.1f, -0.13f, 0.05f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "turn " << k.turn[0] << ", " << k.turn[1] << ", " << k.turn[2]);
    SetMatrix(Degrees(float(k.turn[0])), Degrees(float(k.turn[1])), Degrees(float(k.turn[2])), &parent.world);
    parent.world._41 = 0.1f, parent.world._42 = 0.2f, parent.world._43 = -0.1f;
    InitializeMatrix(&piece.local);
    SetMatrix(Degrees(float(k.own[0])), Degrees(float(k.own[1])), Degrees(float(k.own[2])), &piece.local);
    piece.local._42 = -1;
    motion.axis = k.axis, motion.length = k.length, motion.damping = k.damping, motion.weight = k.weight;
    for (int i = 0; i < 3; ++i) motion.stiffness[i] = k.stiffness[i], motion.swing[i] = k.swing[i];
    const D3DMATRIX before = piece.local;
    const Frame want = Expected(piece, k.force);
    ASSERT_LT(want.n, 2.0f) << "no normalising in these cases";
    __3DCOORD force = k.force;
    SetClothMatrix(&piece, &force);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(motion.swing[i], want.swing[i], 1e-3f) << "axis " << i;
      // Whole degrees turn the matrix: stay clear of a degree's edge.
      ASSERT_GT(std::fabs(want.swing[i] - std::round(want.swing[i])), 0.01f) << "axis " << i;
    }
    D3DMATRIX S, world;
    InitializeMatrix(&S);
    SetMatrix(Degrees(want.swing[0]), Degrees(want.swing[1]), Degrees(want.swing[2]), &S);
    MultiplyMatrix(&before, &S, &world);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(piece.world.m[r][c], world.m[r][c], 1e-5f) << r << ", " << c;
    // The anchor: the package's offset from its parent through the parent's matrix.
    __3DCOORD off = {0, -1, 0}, anchor;
    VectorTransform(&off, &parent.world, &anchor);
    EXPECT_FLOAT_EQ(piece.world._41, anchor.x);
    EXPECT_FLOAT_EQ(piece.world._42, anchor.y);
    EXPECT_FLOAT_EQ(piece.world._43, anchor.z);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(piece.local.m[r][c], piece.world.m[r][c]);
  }
}

// The new matrix is normalised only when the pull is longer than 2: a piece
// whose matrix is stretched by 1.5 keeps its stretch for a pull of 1.95 and
// loses it for one of 2.05 (the pull is its axis x length here).
TEST_F(Cloth, OnlyAPullLongerThanTwoNormalisesTheMatrix) {
  motion.stiffness[0] = motion.stiffness[1] = motion.stiffness[2] = 1;
  for (float n : {1.95f, 2.05f}) {
    SCOPED_TRACE(n);
    InitializeMatrix(&piece.local);
    piece.local._11 = piece.local._22 = piece.local._33 = 1.5f;
    piece.local._42 = -1;
    motion.length = n / 1.5f;
    SetClothMatrix(&piece, &still);
    for (float s : motion.swing) EXPECT_FLOAT_EQ(s, 0);
    const float scale = n > 2 ? 1.0f : 1.5f;
    EXPECT_NEAR(piece.world._11, scale, 1e-3f);
    EXPECT_NEAR(piece.world._22, scale, 1e-3f);
    EXPECT_NEAR(piece.world._33, scale, 1e-3f);
  }
}
