// The event-script base and its children, the script factory and the global
// script list, and the small scripts whose whole work shows on a bare
// character record.
#include <gtest/gtest.h>

#include "Engine/object/object.h"
#include "game/effect/eventhandlers.h"
#include "game/effect/eventscript.h"
#include "game/effect/scriptlist.h"
#include "game/world/character.h"
#include "game/world/worldglobals.h"
#include "tests/game/effect/effectfixture.h"

namespace {

using Scripts = effecttest::EffectFrame;

// A handler that answers 1 for calls calls, then 0, and says when it is
// deleted.
struct Probe : CEventHandler {
  Probe(int calls, int* deleted) : m_nCalls(calls), m_pDeleted(deleted) {}
  // Counts instead of setting a flag, so several probes can share one counter and a double
  // deletion would show. The counter must outlive the probes.
  ~Probe() override { ++*m_pDeleted; }
  // Probe(2) answers 1, 1, 0 and Probe(0) answers 0 at once. Further calls keep answering 0,
  // because the count just goes on falling.
  DWORD Handler() override { return m_nCalls-- > 0 ? 1 : 0; }
  int m_nCalls;
  int* m_pDeleted;
};

// A script whose own step answers what it is told.
struct Scripted : CEventScript {
  // The count shows whether Handler() reached the script's own step or returned before it.
  DWORD Step() override {
    ++steps;
    return answer;
  }
  DWORD answer = 0;
  int steps = 0;
};

TEST_F(Scripts, AScriptLivesWhileAChildRunsAndKeepsFinishedChildrenUntilItGoes) {
  int deleted = 0;
  auto* script = new Scripted;
  EXPECT_EQ(script->AddChild(nullptr), nullptr);
  script->AddChild(new Probe(2, &deleted));
  script->AddChild(new Probe(0, &deleted));
  EXPECT_EQ(script->RunningChildCount(), 2) << "a null child is not added";
  // The step answers 0 here, yet the script answers 1: a running child keeps it alive whatever the
  // step says.
  EXPECT_EQ(script->Handler(), 1u);
  EXPECT_EQ(script->FinishedChildCount(), 1) << "the one that answered 0 moved over";
  EXPECT_EQ(script->Handler(), 1u);
  EXPECT_EQ(script->Handler(), 0u) << "both finished: its own step's answer";
  EXPECT_EQ(script->steps, 3) << "the step ran every frame";
  EXPECT_EQ(script->FinishedChildCount(), 2);
  EXPECT_EQ(deleted, 0) << "finished children wait for their parent";
  script->answer = 2;
  // With no child running, the step's answer is passed on unchanged, 2 included.
  EXPECT_EQ(script->Handler(), 2u);
  script->Finish();
  EXPECT_EQ(script->Handler(), 0u) << "the finished mark short-cuts it";
  // Still 4, so the finished script returned before its step; the first four calls ran it once
  // each.
  EXPECT_EQ(script->steps, 4);
  delete script;
  EXPECT_EQ(deleted, 2);
}

TEST_F(Scripts, TheFactoryKnowsTwoIdsAndTheGlobalListNeverHoldsNull) {
  for (int id : {1, 2, 9, 11, -1}) EXPECT_EQ(GetEventScript(id), nullptr) << id;
  // Id 0 gives a real script that is over on its first call. GetEventScript() does not list it, so
  // the caller deletes it.
  CEventScript* nothing = GetEventScript(0);
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(nothing->Handler(), 0u);
  delete nothing;

  // The list is global and shared by the tests, so the counts below mean something only if it
  // starts empty.
  ASSERT_EQ(GlobalScriptList.GetCount(), 0);
  EXPECT_EQ(AddGlobalEventScript(1), nullptr);
  EXPECT_EQ(GlobalScriptList.GetCount(), 0) << "an unknown id adds nothing";
  CEventScript* added = AddGlobalEventScript(0);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(GlobalScriptList.GetTail()->value, added);
  // The list owns what AddGlobalEventScript() put in it, so the test does not delete the script
  // itself.
  EXPECT_EQ(DestroyAllEventScript(), 1);
  EXPECT_EQ(GlobalScriptList.GetCount(), 0);
}

TEST_F(Scripts, DestroyEventScriptAlwaysDeletesAndSaysWhetherItWasListed) {
  int deleted = 0;
  auto* listed = new Probe(5, &deleted);
  auto* other = new Probe(5, &deleted);
  CList<CEventHandler*> list;
  list.AddTail(listed);
  // The answer 0 means only that it was not listed. The handler is gone either way, and the caller
  // must not use the pointer again.
  EXPECT_EQ(DestroyEventScript(&list, other), 0);
  EXPECT_EQ(deleted, 1) << "a handler not in the list is deleted all the same";
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(DestroyEventScript(&list, listed), 1);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(DestroyEventScript(&list, nullptr), 0);

  // The spectator and the camera motion are forgotten with their handlers.
  auto* spectator = new Probe(5, &deleted);
  auto* camera = new Probe(5, &deleted);
  GlobalScriptList.AddTail(spectator);
  GlobalScriptList.AddTail(camera);
  pSpectator = spectator;
  CameraMotionHandler = camera;
  EXPECT_EQ(DestroyEventScript(&GlobalScriptList, camera), 1);
  EXPECT_EQ(CameraMotionHandler, nullptr);
  // Only the global that points to the destroyed handler is cleared. The spectator stays until its
  // own handler goes with the rest of the list, which brings the deletions to 4.
  EXPECT_EQ(pSpectator, spectator);
  DestroyAllEventScript();
  EXPECT_EQ(deleted, 4);
  EXPECT_EQ(pSpectator, nullptr);
}

TEST_F(Scripts, PathEffectStepsTenTimesAfterItsFirstAndWaitsForItsChildren) {
  InstallAnimations(100, 8);
  const __3DCOORD at = {1, 2, 3}, dir = {0, 0, 1};
  CES_PathEffect spark(&at, &dir, 95);
  // Step() is called directly, so the children do not run and the clock stands still: the script
  // counts its own steps.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(spark.Step(), 2u) << "step " << i;
  EXPECT_EQ(spark.Step(), 0u) << "the 11th step";
  EXPECT_EQ(spark.Step(), 0u);

  // Run as its holder runs it: the trail (6 frames of emission, then its
  // particles' life of 7 frames) outlives the script's own ten steps.
  CES_PathEffect held(&at, &dir, 95);
  int calls = 0;
  DWORD r = 1;
  // The calls are counted before the result is tested, so the one that answers 0 is included: 6
  // frames of emission, 7 of life and one final call make 14. Up to the eleventh call the answer
  // is 1, from the running children, not the step's 2.
  for (; calls < 100 && r != 0; ++calls, NextFrame()) {
    r = held.Handler();
    if (calls < 11) {
      EXPECT_EQ(r, 1u) << calls;
    }
  }
  EXPECT_EQ(r, 0u);
  EXPECT_EQ(calls, 14) << "the trail's final call ends it";
  EXPECT_EQ(held.RunningChildCount(), 0);
  EXPECT_EQ(held.FinishedChildCount(), 3);
}

TEST_F(Scripts, SplashEndsOnLandingOrAfterItsFrames) {
  CHARACTER c;
  const __3DCOORD push = {1, 2, -3};
  {
    CES_Splash splash(&c, &push, 30);
    // The first call delivers the push: y becomes the vertical speed, x and z go into the
    // velocity, and the character cannot act until the splash ends.
    EXPECT_EQ(splash.Handler(), 2u);
    EXPECT_EQ(c.canAct, 0);
    EXPECT_FLOAT_EQ(c.verticalSpeed, 2);
    EXPECT_FLOAT_EQ(c.velocity.x, 1);
    EXPECT_FLOAT_EQ(c.velocity.z, -3);
    // No movement code runs in this test, so the landing is marked by hand.
    c.collisionFlags |= CHR_ON_GROUND;
    EXPECT_EQ(splash.Handler(), 0u) << "it landed: the second step ends it";
    EXPECT_EQ(c.canAct, 1);
  }
  {
    // The character still carries the ground mark from the block above. If the first step did not
    // clear it, the second would take it for a landing and end too early.
    CES_Splash splash(&c, &push, 3);
    EXPECT_EQ(splash.Handler(), 2u);
    EXPECT_EQ(c.collisionFlags, 0u) << "the first step lifts it";
    EXPECT_EQ(splash.Handler(), 2u);
    EXPECT_EQ(splash.Handler(), 2u);
    EXPECT_EQ(splash.Handler(), 0u) << "three steps after the first";
    EXPECT_EQ(c.canAct, 1);
  }
  // Only a character that moves freely is knocked back.
  for (int mark = 0; mark < 4; ++mark) {
    CHARACTER d;
    // Mark 0 leaves all three flags clear and is the one case that gets a handler; marks 1 to 3
    // set one flag each.
    d.kinematic = mark == 1, d.isStatic = mark == 2, d.alignToGround = mark == 3;
    AddES_Splash(&d, const_cast<__3DCOORD*>(&push), 10);
    EXPECT_EQ(d.effectHandlers.GetCount(), mark == 0 ? 1 : 0) << mark;
    CEventHandler* h = nullptr;
    for (d.effectHandlers.Begin(); d.effectHandlers.Next(&h);) delete h;
  }
}

TEST_F(Scripts, ItemRespawnShowsTheObjectAtItsFourthStep) {
  OBJECT object{};
  object.state = OBJ_STATE_HIDDEN;
  OBJECT_PACKAGE package{};
  package.objects = &object;
  CES_ItemRespawn respawn(&package, 3);
  // The clock is not advanced, so the delay counts calls: 3 calls stay hidden and the fourth shows
  // the object and ends the script.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(respawn.Handler(), 2u);
    EXPECT_EQ(object.state & OBJ_STATE_HIDDEN, OBJ_STATE_HIDDEN) << "step " << i;
  }
  EXPECT_EQ(respawn.Handler(), 0u);
  EXPECT_EQ(object.state & OBJ_STATE_HIDDEN, 0u);
  package.objects = nullptr;
}

TEST_F(Scripts, MotionRateHoldsForItsDurationThenClearsItsFlag) {
  CHARACTER c;
  COptionFlag flags;
  c.optionFlags = &flags;
  flags.SetFlag(60, 1, 0);
  {
    // The rate is applied in the constructor, before a first call, as a percentage: 0.5 becomes 50
    // in both the character and its option flag.
    CES_MotionRate slow(60, &c, 0.5f, 100);
    EXPECT_EQ(c.motionRate, 50);
    unsigned long v = 0;
    ASSERT_TRUE(flags.GetFlag(OPTFLAG_MOTION_RATE, &v));
    EXPECT_EQ(v, 50u);
    // The duration is measured in ticks of the frame clock. After 99 of 100 it still holds; at
    // exactly 100 it ends, puts both rates back to 100 and sets flag 60 to 0.
    dwV3DCurrentFrameTick += 99;
    EXPECT_EQ(slow.Handler(), 1u);
    dwV3DCurrentFrameTick += 1;
    EXPECT_EQ(slow.Handler(), 0u);
    EXPECT_EQ(c.motionRate, 100);
    flags.GetFlag(OPTFLAG_MOTION_RATE, &v);
    EXPECT_EQ(v, 100u);
    flags.GetFlag(60, &v);
    EXPECT_EQ(v, 0u);
  }
  // The flags were declared after the character and are destroyed before it, so it must not keep a
  // pointer to them.
  c.optionFlags = nullptr;
}

}  // namespace
