#include <gtest/gtest.h>

#include <cmath>

#include "Engine/math/angle.h"
#include "Engine/math/matrixops.h"
#include "Engine/particle/particle.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/render/scenedata.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/timing/frameclock.h"
#include "platform/system/crand.h"

namespace {

// Identity view and projection: a point projects to ((x + 1) 400, (1 - y) 300)
// with rhw 1 on an 800 x 600 screen.
class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    sin_ptr = MakeSinTable(8, V3D_ANGLE_TABLE_SIZE);
    cos_ptr = MakeCosTable(8, V3D_ANGLE_TABLE_SIZE);
    InitializeMatrix(&matrix1);
    InitializeMatrix(&matrix2);
    SCREEN_X = 800, SCREEN_Y = 600;
    viewport.dwWidth = 800, viewport.dwHeight = 600;
    dwV3DCurrentFrameTick = 100;
    pIvertex = &in;
    pOvertex = &out;
    frames[0].tex.alpha = 1, frames[0].tex.width = 1, frames[0].duration = 2, frames[0].start = 0;
    frames[1].tex.alpha = 0.5f, frames[1].tex.width = 1, frames[1].duration = 2, frames[1].start = 2;
    anim.frameCount = 2, anim.frames = frames, anim.length = 4;
  }
  void TearDown() override {
    DeleteAlphaStack();
    DeleteParticleTail(&list);
    pIvertex = nullptr;
    pOvertex = nullptr;
    delete[] sin_ptr;
    delete[] cos_ptr;
    sin_ptr = cos_ptr = nullptr;
  }
  int Queued() {
    int n = 0;
    for (_ALPHA_STACK* e = pAlphaStack; e; e = e->next) ++n;
    return n;
  }
  int Count() {
    int n = 0;
    for (_PARTICLE* p = list; p; p = p->next) ++n;
    return n;
  }
  V3DVERTEX in = {};
  V3DTLVERTEX out = {};
  ANIMATE_FRAME frames[2] = {};
  ANIMATE anim = {};
  _PARTICLE* list = nullptr;
  __3DCOORD origin = {0, 0, 0}, east = {1, 0, 0};
};

}  // namespace

TEST_F(Particles, LiveTheirLifeAndFlyTheirVelocity) {
  ShowParticleTail(&list, &origin, &east, 0, 2, 3, 1, &anim);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Queued(), 1);
  EXPECT_EQ(pAlphaStack->type, 0x2008);
  EXPECT_EQ(pAlphaStack->a, reinterpret_cast<std::uintptr_t>(list));
  const float expected[] = {2, 4, 6};
  for (float x : expected) {
    ++dwV3DCurrentFrameTick;
    ShowParticleTail(&list, &origin, &east, 0, 2, 3, 0, &anim);
    ASSERT_EQ(Count(), 1);
    EXPECT_FLOAT_EQ(list->anim.x, x);
  }
  // Its animation ran on the frame clock: the second frame's alpha by now.
  EXPECT_FLOAT_EQ(list->anim.current.alpha, 0.5f);
  ++dwV3DCurrentFrameTick;
  ShowParticleTail(&list, &origin, &east, 0, 2, 3, 0, &anim);
  EXPECT_EQ(list, nullptr);  // age 4 is past a life of 3

  // Life 0 goes at its first advance; new ones join at the tail.
  ShowParticleTail(&list, &origin, &east, 0, 1, 0, 2, &anim);
  ShowParticleTail(&list, &origin, &east, 0, 1, 5, 1, &anim);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(list->life, 5u);

  DeleteAlphaStack();
  ShowParticle(nullptr);
  EXPECT_EQ(Queued(), 0);
}

// The spread: two random engine angles a and b (a random number times
// 2880 / 32767 each, a first), their table sines and cosines, and
// spread x (cb + sb (sa + ca), cb - sb, cb (sa + ca) - sb) added to
// speed x direction (to the direction alone for the texture trail). New
// particles join at the tail in the order they were made.
TEST_F(Particles, SpreadFollowsTheTwoRandomAnglesAndNewParticlesJoinAtTheTail) {
  struct Draw {
    float sa, ca, sb, cb;
  };
  auto next = [&] {
    int a = int(plat::Rand() * 2880.0 / 32767.0);
    int b = int(plat::Rand() * 2880.0 / 32767.0);
    return Draw{sin_ptr[a], cos_ptr[a], sin_ptr[b], cos_ptr[b]};
  };
  auto expectVelocity = [](const _PARTICLE* p, const Draw& d, float spread, __3DCOORD base) {
    EXPECT_NEAR(p->velocity.x, spread * (d.cb + d.sb * (d.sa + d.ca)) + base.x, 1e-5f);
    EXPECT_NEAR(p->velocity.y, spread * (d.cb - d.sb) + base.y, 1e-5f);
    EXPECT_NEAR(p->velocity.z, spread * (d.cb * (d.sa + d.ca) - d.sb) + base.z, 1e-5f);
  };
  __3DCOORD slant = {0.6f, -0.8f, 0.25f};
  ShowParticleTail(&list, &origin, &slant, 0, 1, 50, 1, &anim);  // the first, without spread
  ASSERT_EQ(Count(), 1);
  _PARTICLE* first = list;
  for (unsigned seed : {1u, 77u, 4242u}) {
    SCOPED_TRACE(seed);
    plat::SRand(seed);
    ShowParticleTail(&list, &origin, &slant, 0.75f, 3, 50, 4, &anim);
    ASSERT_EQ(list, first) << "new particles join at the tail";
    plat::SRand(seed);
    _PARTICLE* p = list;
    for (int i = 0; i < Count() - 4; ++i) p = p->next;
    for (int i = 0; i < 4; ++i, p = p->next) {
      SCOPED_TRACE(i);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->age, 0);
      expectVelocity(p, next(), 0.75f, {3 * slant.x, 3 * slant.y, 3 * slant.z});
    }
  }
  EXPECT_FLOAT_EQ(first->velocity.x, 0.6f);
  EXPECT_EQ(first->age, 3);

  DeleteParticleTail(&list);
  __2DTEXTURE tex = {};
  tex.alpha = 1, tex.width = 1, tex.height = 1;
  plat::SRand(9);
  ShowParticleTail(&list, &origin, &slant, 0.5f, -0.1f, 2, &tex);
  plat::SRand(9);
  ASSERT_EQ(Count(), 2);
  expectVelocity(list, next(), 0.5f, slant);
  expectVelocity(list->next, next(), 0.5f, slant);
}

TEST_F(Particles, TextureTrailsFadeOut) {
  __2DTEXTURE tex = {};
  tex.alpha = 1, tex.width = 2, tex.height = 2;
  ShowParticleTail(&list, &origin, &east, 0, -0.4f, 1, &tex);
  ASSERT_EQ(Count(), 1);
  EXPECT_FLOAT_EQ(list->widthChange, -0.8f);
  ShowParticleTail(&list, &origin, &east, 0, -0.4f, 0, &tex);
  EXPECT_FLOAT_EQ(list->anim.current.alpha, 0.6f);
  EXPECT_FLOAT_EQ(list->anim.current.x, 1.0f);  // moved by its velocity
  ShowParticleTail(&list, &origin, &east, 0, -0.4f, 0, &tex);
  ShowParticleTail(&list, &origin, &east, 0, -0.4f, 0, &tex);
  EXPECT_EQ(list, nullptr);  // alpha below 0
}

// AddParticleTail: velocity = speed x the direction turned at random, the
// turn a random point on the sphere of radius sin(spread) around the
// direction's tip. The velocity's length follows the direction's length (a
// stream of speed 3 given as a direction of length 3 and speed 1 flies at 3,
// not at 1), and a zero direction scatters at speed x sin(spread).
TEST_F(Particles, AddedParticlesFlySpeedTimesTheTurnedDirection) {
  struct Case {
    __3DCOORD direction;
    int spread;  // engine angle units: 80 is 10 degrees, 240 is 30, 720 is 90
    float speed;
  };
  const Case cases[] = {{{3, 0, 0}, 0, 1}, {{0, 0, -3}, 0, 2}, {{1, 0, 0}, 80, 5},
                        {{0, 2.5f, 0}, 240, 1}, {{0, 0, 0}, 720, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction length " << std::sqrt(c.direction.x * c.direction.x +
                                                                         c.direction.y * c.direction.y +
                                                                         c.direction.z * c.direction.z)
                                    << ", spread " << c.spread << ", speed " << c.speed);
    DeleteParticleTail(&list);
    __3DCOORD at = {1, 2, 3}, direction = c.direction;
    AddParticleTail(&list, &at, &direction, c.spread, c.speed, 9, 40, &anim);
    ASSERT_EQ(Count(), 40);
    const float radius = std::fabs(std::sin(c.spread * 3.14159265f / 1440.0f));
    bool scattered = false;
    for (_PARTICLE* p = list; p; p = p->next) {
      EXPECT_FLOAT_EQ(p->anim.x, 1);
      EXPECT_FLOAT_EQ(p->anim.z, 3);
      EXPECT_EQ(p->life, 9u);
      EXPECT_EQ(p->age, 0);
      float dx = p->velocity.x / c.speed - c.direction.x, dy = p->velocity.y / c.speed - c.direction.y,
            dz = p->velocity.z / c.speed - c.direction.z;
      EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), radius, 2e-3f);
      scattered |= std::fabs(dx) + std::fabs(dy) + std::fabs(dz) > 1e-3f;
    }
    EXPECT_EQ(scattered, c.spread != 0);
  }
  // A direction of length 3 with no spread flies exactly 3 x speed.
  DeleteParticleTail(&list);
  __3DCOORD three = {0, 0, -3};
  AddParticleTail(&list, &origin, &three, 0, 2, 5, 1, &anim);
  ASSERT_EQ(Count(), 1);
  EXPECT_FLOAT_EQ(list->velocity.z, -6);
}

TEST_F(Particles, ATrailIsQueuedAtItsHeadsPosition) {
  // A projection with w = z: the depth of a queued element is its z. The
  // texture trail's particle sits at z 4 and has flown 1 further by its
  // offset; the trail is sorted by the position, not by the offset.
  matrix1._34 = 1, matrix1._44 = 0;
  __2DTEXTURE tex = {};
  tex.alpha = 1, tex.width = 1, tex.height = 1;
  __3DCOORD at = {0, 0, 4}, away = {0, 0, 1};
  ShowParticleTail(&list, &at, &away, 0, -0.1f, 1, &tex);
  DeleteAlphaStack();
  ShowParticleTail(&list, &at, &away, 0, -0.1f, 0, &tex);
  ASSERT_EQ(Queued(), 1);
  EXPECT_FLOAT_EQ(list->anim.current.z, 1.0f);
  EXPECT_FLOAT_EQ(pAlphaStack->depth, 4.0f);
}

TEST_F(Particles, RibbonGeometry) {
  V3DTLVERTEX path[3] = {};
  const float xs[3] = {0, 0.5f, 1};
  for (int i = 0; i < 3; ++i) path[i].sx = xs[i], path[i].color = 0xFF00FF00u + i;
  // Screen points (400, 300), (600, 300), (800, 300); half-width 800 x 0.01 / 4 = 2.
  ASSERT_EQ(MakeVolumeParticle(0.01f, path, 3, 1), 3);
  auto at = [](int i, float x, float y) {
    EXPECT_NEAR(VPVertex[i].sx, x, 1e-3f) << i;
    EXPECT_NEAR(VPVertex[i].sy, y, 1e-3f) << i;
  };
  at(0, 398, 302), at(1, 398, 298);  // start cap
  at(2, 400, 302), at(3, 400, 298);
  at(4, 600, 302), at(6, 600, 302);  // the joint closed
  at(10, 802, 302), at(11, 802, 298);  // end cap
  EXPECT_FLOAT_EQ(VPVertex[2].tu, 0.25f);
  EXPECT_FLOAT_EQ(VPVertex[9].tu, 0.75f);
  EXPECT_FLOAT_EQ(VPVertex[11].tu, 1.0f);
  EXPECT_FLOAT_EQ(VPVertex[3].tv, 1.0f);
  EXPECT_EQ(VPVertex[5].color, path[1].color);
  const WORD first[6] = {0, 1, 2, 2, 1, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(VPIndex[i], first[i]);
  const WORD last[6] = {8, 9, 10, 10, 9, 11};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(VPIndex[18 + i], last[i]);
  EXPECT_EQ(MakeVolumeParticle(0.01f, path, 1, 1), 0);

  __2DTEXTURE tex = {};
  ShowVolumeParticle(&tex, path, 3);
  ASSERT_EQ(Queued(), 1);
  EXPECT_EQ(pAlphaStack->type, 0x2004);
  EXPECT_EQ(pAlphaStack->c, 3u);

  // A path drawn toward its head.
  __3DCOORD trail[3] = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
  TraceVertexPath(trail, sizeof(__3DCOORD), 3, 0.5f);
  EXPECT_FLOAT_EQ(trail[2].x, 2);
  EXPECT_FLOAT_EQ(trail[1].x, 0.5f);
  TraceVertexPath(trail, sizeof(__3DCOORD), 3, 1);
  EXPECT_FLOAT_EQ(trail[2].x, 0.5f);
  EXPECT_FLOAT_EQ(trail[1].x, 0);
}
