// The ground-spot manager on a small scenery package of three floor
// triangles in the ground's package tree: spots per face, the ring running
// dry, refused kinds, expiry and the fade of a placed spot.
#include <gtest/gtest.h>

#include "Engine/collision/bspmemory.h"
#include "Engine/collision/collision.h"
#include "game/effect/groundspot.h"
#include "game/objhandler/fade.h"
#include "game/world/worldglobals.h"
#include "tests/Engine/render/enginefixture.h"
#include "tests/game/objhandler/objhfixture.h"
#include "tools/datagen/arena_bsp.h"

namespace {

using namespace objhtest;

// Three floor triangles (y = 0, facing up) around the origin, in one
// scenery package under the ground's package tree.
class Scenery {
 public:
  Scenery() {
    std::vector<BspTriangle> tris = {
        {{-1, 0, -1, -1, 0, 1, 1, 0, -1}, 0xFFFF},
        {{1, 0, -1, -1, 0, 1, 1, 0, 1}, 0xFFFF},
        {{1, 0, -1, 1, 0, 1, 3, 0, -1}, 0xFFFF},
    };
    std::string chunk = BuildBspChunk(tris);
    ok = LoadAABBBSPFromMemory(chunk.data(), chunk.size(), nullptr, nullptr, &count, &nodes) == 1;
    ClearObject(&object);
    object.bsp = nodes;
    object.bspCount = static_cast<int>(count);
    InitObjectPackage(&package);
    package.objects = &object;
    root = _AABB_BSP{};
    root.nodeKind = BSP_NODE_PACKAGE;
    root.owner = &package;
    root.box = {-100, 100, -100, 100, -100, 100};
    pGroundBSP = &root;
    Seen();
  }
  ~Scenery() {
    pGroundBSP = nullptr;
    package.objects = nullptr;
    if (nodes) {
      ReleaseBSP(count, nodes);
      DeleteBSPNodes(nodes);
    }
  }
  Scenery(const Scenery&) = delete;
  Scenery& operator=(const Scenery&) = delete;
  // Drawn in the frame before the current one.
  void Seen() { object.lastDrawnTick = dwV3DPreviousFrameTick; }

  bool ok = false;
  DWORD count = 0;
  _AABB_BSP* nodes = nullptr;
  OBJECT object;
  OBJECT_PACKAGE package;
  _AABB_BSP root;
};

class GroundSpot : public ::testing::Test {
 protected:
  void SetUp() override {
    bBulletMark = 1;
    ASSERT_TRUE(scenery.ok);
  }
  void TearDown() override {
    bBulletMark = 1;
    // The spot objects registered their texture in the effect package.
    ProcessReleasedTexture();
    ReleaseTexturePackage(&EffectTexture);
  }
  // An impact straight down at the origin covering all three faces.
  unsigned long Impact(CGroundSpot& spots, int type = 0, unsigned long hold = 80, unsigned long fade = 50) {
    __3DCOORD at{0, 1, 0};
    return spots.AddSpot(&at, &AxisNegativeY, 2.0f, nullptr, hold, fade, static_cast<CGroundSpot::SPOT_TYPE>(type),
                         nullptr, 5, 6);
  }
  Clock clock;
  Scenery scenery;
};

TEST_F(GroundSpot, OneSpotPerFaceOnSceneryDrawnLastFrame) {
  CGroundSpot spots(10);
  EXPECT_EQ(spots.GetFreeCount(), 9);
  EXPECT_EQ(Impact(spots), 1u);
  EXPECT_EQ(spots.GetActiveCount(), 3);
  EXPECT_EQ(spots.GetFreeCount(), 6);
  spots.GetActive().Begin();
  while (auto* n = spots.GetActive().NextNode()) {
    CGroundSpot::SPOT* s = n->value;
    EXPECT_EQ(s->life, 140u);
    EXPECT_EQ(s->package, &scenery.package);
    EXPECT_GE(s->object->polygons[0].vertices.count, 3u);
    EXPECT_LE(s->object->polygons[0].vertices.count, 7u);
    EXPECT_EQ(s->object->polygons[0].material.srcBlend, 5u);
    EXPECT_EQ(s->fader->m_dwHold, 80u);
  }
  // Scenery not seen in the previous frame takes none.
  scenery.object.lastDrawnTick = dwV3DPreviousFrameTick - 1;
  EXPECT_EQ(Impact(spots), 1u);
  EXPECT_EQ(spots.GetActiveCount(), 3);
}

// Two free spots for three faces: the first two faces keep theirs.
TEST_F(GroundSpot, RingRunningDryKeepsTheSpotsPlaced) {
  CGroundSpot spots(3);
  EXPECT_EQ(Impact(spots), 1u);
  EXPECT_EQ(spots.GetActiveCount(), 2);
  EXPECT_EQ(spots.GetFreeCount(), 0);
  EXPECT_EQ(Impact(spots), 0u);  // empty at the call
  EXPECT_EQ(spots.GetActiveCount(), 2);
}

TEST_F(GroundSpot, OtherKindsTakeAndGiveBackEverySpot) {
  CGroundSpot spots(10);
  EXPECT_EQ(Impact(spots, 2), 1u);
  EXPECT_EQ(spots.GetActiveCount(), 0);
  EXPECT_EQ(spots.GetFreeCount(), 9);
  EXPECT_EQ(Impact(spots, 1), 1u);
  EXPECT_EQ(spots.GetActiveCount(), 3);
}

TEST_F(GroundSpot, DecalsOffPlaceNothingButOldSpotsStillExpire) {
  CGroundSpot spots(10);
  ASSERT_EQ(Impact(spots, 0, 80, 50), 1u);
  bBulletMark = 0;
  EXPECT_EQ(Impact(spots), 0u);
  EXPECT_EQ(spots.GetActiveCount(), 3);
  // Hold 80 + 10 + fade 50: kept after 140 frame gaps, given back after 141.
  clock.Step(140);
  spots.Handler();
  EXPECT_EQ(spots.GetActiveCount(), 3);
  clock.Step(1);
  spots.Handler();
  EXPECT_EQ(spots.GetActiveCount(), 0);
  EXPECT_EQ(spots.GetFreeCount(), 9);
}

TEST_F(GroundSpot, DeleteAllSpotGivesEverySpotBack) {
  CGroundSpot spots(10);
  Impact(spots);
  EXPECT_EQ(spots.DeleteAllSpot(), 1u);
  EXPECT_EQ(spots.GetActiveCount(), 0);
  EXPECT_EQ(spots.GetFreeCount(), 9);
  // Reused spots are placed again.
  scenery.Seen();
  EXPECT_EQ(Impact(spots), 1u);
  EXPECT_EQ(spots.GetActiveCount(), 3);
}

TEST_F(GroundSpot, ProgramManagerIsMadeAndDeleted) {
  CreateGroundSpot(5);
  ASSERT_NE(pGroundSpot, nullptr);
  EXPECT_EQ(pGroundSpot->GetFreeCount(), 4);
  DeleteGroundSpot();
  EXPECT_EQ(pGroundSpot, nullptr);
}

// Drawn by the started engine, a placed spot's fader lowers its alpha once
// the hold is over.
TEST_F(GroundSpot, GroundSpotsFade) {
  // The engine makes its own angle tables and frees them when it stops.
  float* sine = sin_ptr;
  float* cosine = cos_ptr;
  sin_ptr = cos_ptr = nullptr;
  HWND window = nullptr;
  ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, 64, 48));
  {
    CGroundSpot spots(4);
    scenery.Seen();
    ASSERT_EQ(Impact(spots, 0, 2, 4), 1u);
    CGroundSpot::SPOT* s = spots.GetActive().GetHead()->value;
    spots.Handler();
    EXPECT_FLOAT_EQ(s->fader->GetAlpha(), 1.0f);
    float last = 1.0f;
    for (int f = 0; f < 5; ++f) {
      clock.Step();
      spots.Handler();
      EXPECT_LE(s->fader->GetAlpha(), last);
      last = s->fader->GetAlpha();
    }
    EXPECT_LT(last, 1.0f);
    EXPECT_EQ(s->object->polygons[0].material.material.dcvDiffuse.a, last);
  }
  enginetest::Stop(window);
  sin_ptr = sine;
  cos_ptr = cosine;
}

}  // namespace
