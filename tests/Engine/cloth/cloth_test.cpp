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
