// The effects on the generated data: the effect pools, pooled effects, the
// colour pulse on a robot's materials, and the wreck of a robot with the
// projectile-path pool.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/cache/objectresource.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/texture/texture.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventscript.h"
#include "game/effect/toss.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "tests/game/effect/effectfixture.h"
#include "tests/game/world/worldfixture.h"

namespace {

// The generated archive, with the effect texture package ready and freed.
class EffectData : public effecttest::EffectFrame {
 protected:
  // The base fixture goes first because it prepares the frame clock, matrices and vertex scratch.
  // The texture package is made ready here, before a test body can call InitEffectList().
  void SetUp() override {
    effecttest::EffectFrame::SetUp();
    InitTexturePackage(&EffectTexture, "texture/effect/");
  }
  // Runs SetUp backwards: the effect pools are released while the texture package still exists,
  // the textures waiting for release are dealt with next, then the package goes, and the base
  // fixture clears its frame last.
  void TearDown() override {
    ReleaseEffectList();
    ProcessReleasedTexture();
    ReleaseTexturePackage(&EffectTexture);
    effecttest::EffectFrame::TearDown();
  }
  // Being a member, the archive is made before SetUp() runs and outlives TearDown(), so both can
  // count on it. Each test asks Ok() first and stops if the data is not there.
  worldtest::DataArchive m_Data;
};

// Plays the part of objects that hide themselves at the end of their animation. The bit is or-ed
// in, so the other state bits of each object stay as they were.
void HideGroup(const CES_Effect& e) {
  for (unsigned long i = 0; i < e.GroupCount(); ++i) e.Group()[i].objects->state |= OBJ_STATE_HIDDEN;
}

TEST_F(EffectData, ThePoolsLoadFromTheGeneratedEffectPackages) {
  ASSERT_TRUE(m_Data.Ok());
  EXPECT_EQ(InitEffectList(), 1u);
  struct Pool {
    CObjectList* list;
    unsigned long copies;
  } pools[] = {{pBigBoomList, 24},    {pBoomWaveList, 16},      {pLandShockList, 16},
               {pBladeShockList, 16}, {pRespawnEffectList, 16}, {pItemEffectList, 16}};
  // Nothing has been borrowed yet, so each pool must offer its full number of copies.
  for (const Pool& p : pools) {
    ASSERT_NE(p.list, nullptr);
    EXPECT_TRUE(p.list->IsValid());
    EXPECT_EQ(p.list->GetAvailableCount(), p.copies);
  }
  // This pool stays null even though the load as a whole answered 1, so code that uses it must be
  // ready for a null list.
  EXPECT_EQ(pEMPList, nullptr);
  EXPECT_EQ(ReleaseEffectList(), 0u);
  // The pointers are named afresh because the table above copied their values before the release
  // and would still show the old addresses.
  for (CObjectList* p : {pBigBoomList, pBoomWaveList, pLandShockList, pBladeShockList, pRespawnEffectList,
                         pItemEffectList})
    EXPECT_EQ(p, nullptr);
}

TEST_F(EffectData, AnEffectDrawsItsGroupUntilItHidesAndGivesItBack) {
  ASSERT_TRUE(m_Data.Ok());
  InitEffectList();
  const __3DCOORD at = {4, 5, 6};
  {
    // The constructor borrows one of the 24 copies and places it: the y of 5 arrives in world._42.
    // A frame count of 0 means no time limit, so only its objects can end it.
    CES_BigBoom boom(&at, 0);
    ASSERT_NE(boom.Group(), nullptr);
    ASSERT_GT(boom.GroupCount(), 0u);
    EXPECT_EQ(pBigBoomList->GetAvailableCount(), 23u);
    EXPECT_FLOAT_EQ(boom.Group()[0].world._42, 5);
    for (int i = 0; i < 50; ++i, NextFrame()) {
      // The queue is emptied before each call so that the count below belongs to a single frame,
      // one primitive for each member of the group.
      ClearPrimitiveQueue();
      ASSERT_EQ(boom.Handler(), 2u) << "frames 0: never told to hide";
      EXPECT_EQ(dwPrimitiveQueueCount, boom.GroupCount());
    }
    HideGroup(boom);
    EXPECT_EQ(boom.Handler(), 0u) << "its objects hid themselves";
  }
  EXPECT_EQ(pBigBoomList->GetAvailableCount(), 24u) << "given back";

  // An exhausted pool gives an empty group: nothing drawn, over at once.
  std::vector<std::unique_ptr<CES_Effect>> taken;
  // Sixteen effects use up all 16 copies, and the vector keeps them borrowed until it is cleared.
  // The seventeenth then finds nothing to take.
  for (int i = 0; i < 16; ++i) taken.emplace_back(new CES_Effect(pBoomWaveList, &at, 10));
  CES_Effect late(pBoomWaveList, &at, 10);
  EXPECT_EQ(late.Group(), nullptr);
  ClearPrimitiveQueue();
  EXPECT_EQ(late.Handler(), 0u);
  EXPECT_EQ(dwPrimitiveQueueCount, 0u);
  // A null pool behaves like an exhausted one: the effect can be built and answers 0 on its first
  // call.
  CES_Effect none(nullptr, &at, 10);
  EXPECT_EQ(none.Handler(), 0u);
  taken.clear();
  EXPECT_EQ(pBoomWaveList->GetAvailableCount(), 16u);
}

TEST_F(EffectData, AMatrixEffectFollowsItsMatrix) {
  ASSERT_TRUE(m_Data.Ok());
  InitEffectList();
  D3DMATRIX local, muzzle;
  InitializeMatrix(&local);
  InitializeMatrix(&muzzle);
  local._41 = 1;
  muzzle._41 = 10, muzzle._43 = 2;
  // With no parent matrix the first matrix is the world position itself, and it is already in
  // place after construction, before a call to Handler().
  CES_MatrixEffect fixed(pLandShockList, &muzzle, 0, nullptr);
  ASSERT_NE(fixed.Group(), nullptr);
  EXPECT_FLOAT_EQ(fixed.Group()[0].world._43, 2);
  // With a parent, the first matrix is an offset from it: 1 + 10 = 11 along x. The parent is read
  // again through its pointer on each call, so moving it to 20 gives 21. It has to outlive the
  // effect.
  CES_MatrixEffect flash(pLandShockList, &local, 0, &muzzle);
  ASSERT_NE(flash.Group(), nullptr);
  flash.Handler();
  EXPECT_FLOAT_EQ(flash.Group()[0].world._41, 11);
  muzzle._41 = 20;
  flash.Handler();
  EXPECT_FLOAT_EQ(flash.Group()[0].world._41, 21) << "it moved with the muzzle";
}

// The diffuse colour of the robot's first part that has polygons.
const D3DCOLORVALUE* Diffuse(CHARACTER* c) {
  // Empty slots and parts without polygons are skipped. The result points into the live material,
  // so the caller sees later changes through the same pointer; it is null when no part qualifies.
  for (WORD i = 0; i < c->objectCount; ++i) {
    OBJECT* o = c->objects[i] ? c->objects[i]->objects : nullptr;
    if (o && o->polygonCount > 0) return &o->polygons[0].material.material.dcvDiffuse;
  }
  return nullptr;
}

TEST_F(EffectData, AColourPulseRisesFallsAndEnds) {
  ASSERT_TRUE(m_Data.Ok());
  worldtest::ScopedCharacter robot(1), other(1);
  ASSERT_TRUE(robot.ok && other.ok);
  const D3DCOLORVALUE* colour = Diffuse(robot.c);
  ASSERT_NE(colour, nullptr);
  {
    // A pulse of 12 frames from (1, 0, 0) to (0, 1, 0.5), rising for 5 frames and falling for 5.
    // Frame 1 is one fifth of the way, so red is 0.8. Frame 7 is two frames into the fall, leaving
    // three fifths: red 0.4, green 0.6, blue 0.3.
    CES_CharacterColor pulse(robot.c, 12, 1, 0, 0, 0, 1, 0.5f, 5, 5);
    struct Expect {
      int frame;
      float r, g, b;
    } table[] = {{0, 1, 0, 0}, {1, 0.8f, 0.2f, 0.1f}, {5, 0, 1, 0.5f}, {7, 0.4f, 0.6f, 0.3f}, {10, 1, 0, 0}};
    int frame = 0;
    for (const Expect& e : table) {
      // Only the clock moves between rows, with no call to Handler(). The colour must therefore
      // follow from the elapsed frames and not from the number of calls.
      for (; frame < e.frame; ++frame) NextFrame();
      ASSERT_EQ(pulse.Handler(), 2u) << e.frame;
      EXPECT_NEAR(colour->r, e.r, 1e-5) << e.frame;
      EXPECT_NEAR(colour->g, e.g, 1e-5) << e.frame;
      EXPECT_NEAR(colour->b, e.b, 1e-5) << e.frame;
    }
    NextFrame(), NextFrame();
    EXPECT_EQ(pulse.Handler(), 0u) << "its 12 frames are over";
  }
  // Phases of 0 frames: no division by zero, the colour stays a number.
  for (auto [rise, fall] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{0, 0}}) {
    // Nine frames run past the end of the longest phase here, 4 frames, so the rise, the fall and
    // the time after both are all covered.
    CES_CharacterColor pulse(robot.c, 20, 1, 0, 0, 0, 1, 0, rise, fall);
    for (int i = 0; i < 9; ++i, NextFrame()) {
      ASSERT_EQ(pulse.Handler(), 2u);
      ASSERT_TRUE(std::isfinite(colour->r) && std::isfinite(colour->g)) << rise << "/" << fall << " at " << i;
    }
  }
  // A newer pulse on the same character ends the older one; on another
  // character both run. A destroyed character ends its pulse.
  CES_CharacterColor first(robot.c, 100, 1, 1, 1, 0, 0, 0, 3, 3);
  CES_CharacterColor elsewhere(other.c, 100, 1, 1, 1, 0, 0, 0, 3, 3);
  EXPECT_EQ(first.Handler(), 2u);
  CES_CharacterColor second(robot.c, 100, 1, 1, 1, 0, 0, 0, 3, 3);
  EXPECT_EQ(first.Handler(), 0u);
  EXPECT_EQ(second.Handler(), 2u);
  EXPECT_EQ(elsewhere.Handler(), 2u);
  // The ended pulse is still listed: answering 0 does not take it out. The pulses from the blocks
  // above are gone, because they were destroyed.
  ASSERT_EQ(_CHRCOLOR_List.GetCount(), 3);
  EXPECT_EQ(_CHRCOLOR_List.GetHead()->value, &first) << "in creation order";
  // Armour of 0 is what marks the character as destroyed for the pulse.
  other.c->armor = 0;
  EXPECT_EQ(elsewhere.Handler(), 0u);
}

// Runs the wreck until its parts fly (at most limit calls); false if never.
bool RunUntilBroken(CES_ChrDestroyed* wreck, int limit = 100) {
  // The clock advances only after a call that did not break the wreck, so on success the caller is
  // still in the frame in which the parts came loose.
  for (int i = 0; i < limit; ++i, effecttest::EffectFrame::NextFrame()) {
    EXPECT_NE(wreck->Handler(), 0u);
    if (wreck->Flying()) return true;
  }
  return false;
}

TEST_F(EffectData, TheTossPoolLendsToAWreckAndTakesBack) {
  ASSERT_TRUE(m_Data.Ok());
  worldtest::ArenaGround ground;
  ASSERT_TRUE(ground.Ok());
  worldtest::ScopedCharacter robot(1);
  ASSERT_TRUE(robot.ok);
  CHARACTER* c = robot.c;
  __3DCOORD start = ground.StartPoint(6);
  SetCharacterPosition(c, &start);
  // The test needs the robot linked into the ground's tree, which is checked next; otherwise the
  // later check that its leaf has left the tree would prove nothing.
  for (int i = 0; i < 5; ++i) SetCharacterPosition(c);
  ASSERT_NE(c->bspNode, nullptr);
  c->shown = 1;
  PlayerList.AddTail(c);
  // The pool is global and may already hold paths. Emptying it first makes the count exactly 500,
  // which the sums below depend on.
  ReleaseGlobalTossList();
  MakeGlobalTossList(500);
  // A wreck handles at most 50 parts, so a robot with more borrows only 50 paths and leaves 450 in
  // the pool.
  const int parts = c->objectCount < 50 ? c->objectCount : 50;
  ASSERT_GT(parts, 1);
  {
    CES_ChrDestroyed wreck(c);
    ASSERT_TRUE(RunUntilBroken(&wreck));
    EXPECT_EQ(GetGlobalTossCount(), 500 - parts);
    for (int i = 0; i < parts; ++i) EXPECT_NE(wreck.PartToss(i), nullptr) << i;
    EXPECT_EQ(c->shown, 0);
    EXPECT_EQ(c->bspNode, nullptr) << "its leaf left the ground's tree";
    const float y = c->objects[0]->world._42;
    for (int i = 0; i < 3; ++i, NextFrame()) wreck.Handler();
    EXPECT_NE(c->objects[0]->world._42, y) << "the parts fly";
  }
  EXPECT_EQ(GetGlobalTossCount(), 500) << "every path came back";
  EXPECT_EQ(c->shown, 1) << "a character still in the scene is shown again";

  // With the pool empty the parts get no path: they stay hidden, nothing
  // flies, and the wreck still runs to its end.
  ReleaseGlobalTossList();
  {
    CES_ChrDestroyed wreck(c);
    ASSERT_TRUE(RunUntilBroken(&wreck));
    for (int i = 0; i < parts; ++i) EXPECT_EQ(wreck.PartToss(i), nullptr);
    int calls = 0;
    // Up to state 7 a call must not answer 0. The limit of 1000 calls keeps a wreck that never
    // gets there from hanging the test.
    for (; calls < 1000 && wreck.State() != 7; ++calls, NextFrame()) ASSERT_NE(wreck.Handler(), 0u);
    EXPECT_EQ(wreck.State(), 7);
    EXPECT_FALSE(wreck.Flying());
    EXPECT_EQ(wreck.Handler(), 1u) << "its final state answers 1";
  }
  // The second wreck borrowed nothing, so its destruction must not add anything to the pool.
  EXPECT_EQ(GetGlobalTossCount(), 0);
  // The list holds a bare pointer, and the robot is destroyed when the test returns, so it has to
  // be taken out first.
  PlayerList.Remove(c);
}

}  // namespace
