// The handlers that draw at point dummies or leave trails: the nozzle trail,
// the blade ribbon, the dummy particles and 2D animations, and the glow
// handler; with and without the dummies they need.
#include <gtest/gtest.h>

#include "game/effect/glowsprite.h"
#include "game/objhandler/glow.h"
#include "game/objhandler/trails.h"
#include "tests/game/objhandler/objhfixture.h"

namespace {

using namespace objhtest;

// The clock, animation table and view are members, so they exist before SetUp and outlast
// TearDown, which empties the draw queues while the table is still in place.
class Trails : public ::testing::Test {
 protected:
  void SetUp() override { MakeAngleTables(); }
  void TearDown() override { ClearQueues(); }
  Clock clock;
  AnimationTable anims{110, 10};
  Projection view;
};

// Takes one trail through emission, hiding, showing and deletion. The nozzle moves through the
// object's matrix; the dummy's own position stays unchanged.
TEST_F(Trails, NozzleTrailEmitsAlongTheWayAndAgesOutAfterDisappear) {
  Mesh mesh({"a.tga", "b.tga"});
  mesh.AddDummy("Nozzle", 0, 0, 10);
  auto* h = mesh.Own(new COH_NozzleTrail(&mesh.object));
  ASSERT_EQ(Block().Int(3).Float(0.25f).Float(0).Float(0).InitializeInto(h), 1);
  h->Handler();
  EXPECT_EQ(h->CountParticles(), 1);  // the first emission is one particle
  clock.Step();
  mesh.object.local._41 = 1.0f;  // the nozzle moved one unit
  h->Handler();
  // One unit of travel at the block's spacing of 0.25 gives 1 / 0.25 = 4 new particles, plus the
  // first one.
  EXPECT_EQ(h->CountParticles(), 5);
  clock.Step();
  mesh.object.local._41 = 1000000.0f;  // a jump across the map
  h->Handler();
  // At the same spacing a jump of about a million units would ask for some four million particles,
  // so one frame may add no more than the limit.
  EXPECT_LE(h->CountParticles(), 5 + PARTICLE_DRAW_LIMIT);
  ObjectDisappear(&mesh.object);
  EXPECT_EQ(mesh.object.polygonCount, 0);
  int frames = 0;
  // The bound of 100 frames turns a trail that does not end into a failed check below instead of a
  // hang.
  while (h->m_nState == 2 && frames < 100) {
    clock.Step();
    h->Handler();
    ++frames;
  }
  EXPECT_EQ(h->m_nState, 3);
  EXPECT_EQ(h->CountParticles(), 0);
  ObjectAppear(&mesh.object);
  EXPECT_EQ(mesh.object.polygonCount, 2);
  // Hidden again, so that the deletion below has polygons to give back.
  ObjectDisappear(&mesh.object);
  // Deleting the handler gives the object its polygons back.
  mesh.object.handlers.Remove(h);
  // Remove came first because the list owns its handlers, and the mesh would otherwise release
  // this one a second time.
  delete h;
  EXPECT_EQ(mesh.object.polygonCount, 2);
}

TEST_F(Trails, WithoutItsDummiesATrailDoesNothing) {
  Mesh mesh;
  auto* nozzle = mesh.Own(new COH_NozzleTrail(&mesh.object));
  ASSERT_EQ(Block().Int(3).Float(0.25f).Float(0).Float(0).InitializeInto(nozzle), 1);
  auto* blade = mesh.Own(new COH_BladeTail(&mesh.object));
  // Neither name matches a dummy, so initialisation returns 0; the handler stays on the list and
  // must still bear being run.
  EXPECT_EQ(Block().Int(3).Int(4).Name("tip").Name("root").InitializeInto(blade), 0);
  DWORD queued = dwPrimitiveQueueCount;
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(nozzle->Handler(), 1u);  // the object itself is still drawn
    EXPECT_EQ(blade->Handler(), 1u);
    mesh.object.local._41 += 5.0f;
    clock.Step();
  }
  EXPECT_EQ(nozzle->CountParticles(), 0);
  EXPECT_EQ(dwPrimitiveQueueCount, queued);
  EXPECT_EQ(CountAlphaStack(), 0);
}

TEST_F(Trails, BladeTailFollowsTheEdgeAndCollapses) {
  Mesh mesh;
  mesh.AddDummy("tip", 0, 1, 0);
  mesh.AddDummy("root", 0, 0, 0);
  auto* h = mesh.Own(new COH_BladeTail(&mesh.object));
  ASSERT_EQ(Block().Int(3).Int(4).Name("tip").Name("root").InitializeInto(h), 1);
  ASSERT_EQ(h->m_Ribbon.polygonCount, 1);
  EXPECT_STREQ(h->m_Ribbon.name, "blade tail");
  // Four pairs of tip and root, as the block's second number asks, make 8 vertices.
  EXPECT_EQ(h->m_Ribbon.polygons[0].vertices.count, 8u);
  DWORD queued = dwPrimitiveQueueCount;
  clock.Step();
  mesh.object.local._41 = 2.0f;
  EXPECT_EQ(h->Handler(), 1u);
  EXPECT_EQ(dwPrimitiveQueueCount, queued + 1);
  // m_Pairs holds two entries for each pair, so the head begins at index 0 and the pair behind it
  // at 2.
  EXPECT_FLOAT_EQ(h->m_Pairs[0].x, 2.0f);  // the head is at the edge
  EXPECT_FLOAT_EQ(h->m_Pairs[2].x, 0.0f);  // the next pair where it was
  h->Disappear();
  int frames = 0;
  while (h->Handler() != 0 && frames < 100) {
    clock.Step();
    ++frames;
  }
  // The call that returns 0 is not counted: four calls return non-zero, as many as the ribbon has
  // pairs, and the fifth ends it.
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(h->m_nState, 3);
}

TEST_F(Trails, DummyAnimationShowsOneCopyPerDummy) {
  Mesh mesh;
  mesh.AddDummy("flame", 0, 0, 10);
  mesh.AddDummy("other", 0, 0, 10);
  mesh.AddDummy("FLAME", 1, 0, 10);
  mesh.AddDummy("Flame", -1, 0, 10);
  auto* h = mesh.Own(new COH_DummyAnimation(&mesh.object));
  ASSERT_EQ(Block().Int(3).Int(0).Name("flame").InitializeInto(h), 1);
  EXPECT_EQ(h->Handler(), 1u);
  // Names match without regard to letter case: flame, FLAME and Flame count, other does not.
  EXPECT_EQ(CountAlphaStack(), 3);
  ClearQueues();
  clock.Step(25);  // the animation loops
  h->Handler();
  EXPECT_EQ(CountAlphaStack(), 3);
}

TEST_F(Trails, DummyParticlesStreamFromEveryDummy) {
  Mesh mesh;
  mesh.AddDummy("jet", 0, 0, 10);
  mesh.AddDummy("jet", 1, 0, 10);
  auto* h = mesh.Own(new COH_DummyParticles(&mesh.object));
  ASSERT_EQ(Block().Int(3).Float(0).Float(1).Float(0).Float(10).Float(0.5f).Int(1000000).Name("jet").InitializeInto(h),
            1);
  EXPECT_EQ(h->m_nPerFrame, COH_DummyParticles::kMaxPerFrame);  // a count beyond reason is cut
  h->Handler();
  ASSERT_EQ(h->m_Lists.size(), 2u);
  for (_PARTICLE* list : h->m_Lists) EXPECT_NE(list, nullptr);
}

TEST_F(Trails, GlowFollowsItsDummiesOnlyWhileTheObjectIsDrawn) {
  Mesh mesh;
  mesh.AddDummy("glow", 0, 0, 10);
  mesh.AddDummy("Glow", 1, 0, 10);
  auto* h = mesh.Own(new COH_Glow(&mesh.object, nullptr, 4.0f, 54, 0.6f));
  ASSERT_EQ(Block().Float(4).Int(5).Float(0.6f).Name("glow").InitializeInto(h), 1);
  ASSERT_EQ(h->m_Glows.size(), 2u);
  mesh.object.lastDrawnTick = dwV3DCurrentFrameTick - 33;  // not drawn now
  h->Handler();
  EXPECT_EQ(CountAlphaStack(), 0);
  mesh.object.lastDrawnTick = dwV3DCurrentFrameTick;
  mesh.object.local._42 = 0.5f;
  h->Handler();
  EXPECT_EQ(CountAlphaStack(), 2);
  // The position is the dummy's offset plus the object's translation: x = 1 + 0, y = 0 + 0.5.
  EXPECT_FLOAT_EQ(h->m_Glows[1]->m_Position.x, 1.0f);
  EXPECT_FLOAT_EQ(h->m_Glows[1]->m_Position.y, 0.5f);
  EXPECT_FLOAT_EQ(h->m_Glows[0]->GetScale(), 0.2f);
  h->Disappear();
  mesh.object.lastDrawnTick = dwV3DCurrentFrameTick;
  h->Handler();
  EXPECT_FLOAT_EQ(h->m_Glows[0]->GetScale(), 0.2f);  // hidden: no more frames
}

}  // namespace
