// The glow sprite's visibility rules and the crosshair's aim, opening,
// closing and colour.
#include <gtest/gtest.h>

#include "game/weapon/gauge.h"
#include "game/world/robot.h"

#include "Engine/collision/collision.h"
#include "game/effect/crosshairs.h"
#include "game/effect/glowsprite.h"
#include "game/world/character.h"
#include "game/world/charweapon.h"
#include "tests/game/objhandler/objhfixture.h"
#include "tests/game/objhandler/recorded.h"

namespace {

using namespace objhtest;

V3DTLVERTEX At(float x, float y, float depth) {
  V3DTLVERTEX v{};
  v.sx = x, v.sy = y, v.sz = depth, v.rhw = 1;
  return v;
}

class Effects : public ::testing::Test {
 protected:
  void TearDown() override {
    ClearQueues();
  }
  AnimationTable anims{110, 10};
  Projection view;
};

TEST_F(Effects, GlowGrowsInAndRestartsWhenItLeavesTheDepthRange) {
  CEH_GlowSprite glow(0, 0, 10, 4.0f, 5, 0, 0);
  EXPECT_FLOAT_EQ(glow.GetScale(), 0.0f);
  for (int f = 0; f < 7; ++f) glow.Show(At(320, 240, 0.9f), false);
  EXPECT_FLOAT_EQ(glow.GetScale(), 1.0f);  // five frames to full size, no more
  EXPECT_EQ(CountAlphaStack(), 7);
  // Depth exactly 1.0, at 0.5, off screen or behind ground: not drawn,
  // and the glow grows in again from nothing.
  const V3DTLVERTEX unseen[] = {At(320, 240, 1.0f), At(320, 240, 0.5f), At(0, 240, 0.9f), At(320, 480, 0.9f)};
  for (const V3DTLVERTEX& v : unseen) {
    glow.Show(At(320, 240, 0.9f), false);
    int drawn = CountAlphaStack();
    glow.Show(v, false);
    EXPECT_EQ(CountAlphaStack(), drawn);
    EXPECT_FLOAT_EQ(glow.GetScale(), 0.0f);
  }
  glow.Show(At(320, 240, 0.9f), true);
  EXPECT_FLOAT_EQ(glow.GetScale(), 0.0f);
  EXPECT_EQ(glow.Handler(), 1u);  // never ends by itself
}

TEST_F(Effects, GlowIsHiddenBehindGroundGeometry) {
  CEH_GlowSprite glow(0, 0, 10, 4.0f, 5, 0, 0);
  glow.Handler();
  EXPECT_FLOAT_EQ(glow.GetScale(), 0.2f);
  // A wall across the view at z = 5, of the kind that blocks sight.
  _AABB_BSP leaf{};
  FACE face{};
  __3DCOORD v[3] = {{-10, -10, 5}, {-10, 10, 5}, {10, -10, 5}};
  face.type = 1;
  face.v[0] = &v[0], face.v[1] = &v[1], face.v[2] = &v[2];
  face.e1 = {0, 20, 0}, face.e2 = {20, 0, 0};
  face.normal = {0, 0, -400};
  face.nx = 0, face.ny = 0, face.nz = -1, face.d = -5;
  face.cx = -10.0f / 3, face.cy = -10.0f / 3, face.cz = 5;
  leaf.leafKind = 1;
  leaf.nodeKind = 8;
  leaf.typeBits = 0xFFFF;
  leaf.mask2 = 0xFFFF;
  leaf.box = {-10, 10, -10, 10, 4.9f, 5.1f};
  leaf.face = &face;
  pGroundBSP = &leaf;
  glow.Handler();
  pGroundBSP = nullptr;
  EXPECT_FLOAT_EQ(glow.GetScale(), 0.0f);
}

class Crosshair : public Effects {
 protected:
  void SetUp() override {
    owner.team = 1;
    weapon.owner = &owner;
  }
  // A character's box leaf straight ahead as the ground's tree.
  void PutAhead(CHARACTER* c) {
    target = _AABB_BSP{};
    target.leafKind = 0;
    target.nodeKind = 4;
    target.typeBits = 4;
    target.mask2 = 0xFFFF;
    target.box = {-1, 1, -1, 1, 9, 11};
    target.owner = c;
    pGroundBSP = &target;
  }
  void TearDown() override {
    pGroundBSP = nullptr;
    Effects::TearDown();
  }
  CHARACTER owner;
  _WEAPON weapon;
  _AABB_BSP target{};
};

TEST_F(Crosshair, OpensOverEmptySkyAndAnswersTheDirection) {
  CCrosshairs cross(&weapon);
  EXPECT_EQ(cross.m_pCharacter, &owner);
  __3DCOORD out{};
  EXPECT_EQ(cross.Aim(&out), nullptr);
  // A direction, not a point.
  EXPECT_FLOAT_EQ(out.x, 0);
  EXPECT_FLOAT_EQ(out.y, 0);
  EXPECT_FLOAT_EQ(out.z, 1);
  EXPECT_FLOAT_EQ(cross.GetPiece(CCrosshairs::TOP).y, -0.03f);  // halfway per call
  for (int i = 0; i < 30; ++i) cross.Aim(&out);
  EXPECT_NEAR(cross.GetPiece(CCrosshairs::TOP).y, -0.04f, 1e-6f);
  EXPECT_NEAR(cross.GetPiece(CCrosshairs::BOTTOM).y, 0.04f, 1e-6f);
  EXPECT_NEAR(cross.GetPiece(CCrosshairs::LEFT).x, -0.035f, 1e-6f);
  EXPECT_NEAR(cross.GetPiece(CCrosshairs::RIGHT).x, 0.035f, 1e-6f);
  EXPECT_FLOAT_EQ(CCrosshairs::s_fPieceWidth, 640 * 0.0025f);
  EXPECT_FLOAT_EQ(CCrosshairs::s_fPieceLength, 480 * 0.02f);
}

TEST_F(Crosshair, ClosesOverAnEnemyAndHoldsOverAnAlly) {
  CCrosshairs cross(&weapon);
  __3DCOORD out{};
  for (int i = 0; i < 30; ++i) cross.Aim(&out);  // open
  CHARACTER enemy;
  enemy.team = 2;
  PutAhead(&enemy);
  EXPECT_EQ(cross.Aim(&out), &target);
  EXPECT_NEAR(out.z, 9.0f, 1e-3f);  // the point hit
  for (int i = 0; i < 30; ++i) cross.Aim(&out);
  EXPECT_NEAR(cross.GetPiece(CCrosshairs::TOP).y, -0.02f, 1e-6f);
  EXPECT_NEAR(cross.GetPiece(CCrosshairs::RIGHT).x, 0.02f, 1e-6f);
  pGroundBSP = nullptr;
  cross.Aim(&out);  // opening again
  float top = cross.GetPiece(CCrosshairs::TOP).y;
  CHARACTER ally;
  ally.team = 1;
  PutAhead(&ally);
  cross.Aim(&out);
  EXPECT_FLOAT_EQ(cross.GetPiece(CCrosshairs::TOP).y, top);
}

TEST_F(Crosshair, TurnsRedWhileOverheated) {
  CCrosshairs cross(&weapon);
  __3DCOORD out{};
  ClearFrameBitmapStack();
  cross.Aim(&out);
  ASSERT_EQ(dwFrameBitmapCount, 5u);  // the centre mark and four pieces
  EXPECT_EQ(aFrameBitmapStack[1].vertex[0].color, 0xFF9DFFFAu);
  // The owner's robot controller reports its weapon gauge overheated.
  CCH_Robot robot(nullptr);
  robot.GetGauge()->SetGauge(1000, 1);
  owner.controller = &robot;
  ClearFrameBitmapStack();
  cross.Aim(&out);
  owner.controller = nullptr;
  for (DWORD i = 0; i < dwFrameBitmapCount; ++i) EXPECT_EQ(aFrameBitmapStack[i].vertex[0].color, 0xFFFF0000u);
}

}  // namespace
