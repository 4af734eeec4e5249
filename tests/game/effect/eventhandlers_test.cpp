// The four small event handlers: how many calls each runs, and what its
// end leaves behind.
#include <gtest/gtest.h>

#include "Engine/handler/eventhandler.h"
#include "game/effect/eventhandlers.h"
#include "game/world/character.h"
#include "game/world/worldglobals.h"
#include "tests/game/effect/effectfixture.h"

namespace {

using Handlers = effecttest::EffectFrame;

// A point path that says when it is deleted.
struct WatchedPath : CPH_Point {
  WatchedPath(const __3DCOORD* p, const __3DCOORD* v, bool* gone) : CPH_Point(p, v), m_pGone(gone) {}
  ~WatchedPath() override { *m_pGone = true; }
  bool* m_pGone;
};

// Calls Handler() until it answers 0 (at most limit calls); the number of
// the call that answered 0, or 0 when none did.
int CallsToFinish(CEventHandler* h, int limit = 1000) {
  for (int i = 1; i <= limit; ++i) {
    if (h->Handler() == 0) return i;
    effecttest::EffectFrame::NextFrame();
  }
  return 0;
}

TEST_F(Handlers, ParticleTailFinishesOnceItsLastParticleHasExpired) {
  InstallAnimations(100, 8);
  struct Case {
    int frames, life, finishesAt;
  } cases[] = {{6, 9, 16}, {0, 9, 10}, {1, 0, 2}, {3, -2, 2}};
  for (const Case& k : cases) {
    const __3DCOORD at = {0, 0, 5}, dir = {0, 1, 0};
    bool gone = false;
    {
      CEH_ParticleTail tail(64, 0.2f, k.life, 2, 0.5f, k.frames, new WatchedPath(&at, &dir, &gone), 1);
      EXPECT_EQ(CallsToFinish(&tail), k.finishesAt) << k.frames << " / " << k.life;
      EXPECT_EQ(tail.Handler(), 0u) << "it stays finished";
      DeleteAlphaStack();
    }
    EXPECT_TRUE(gone) << "an owned path goes with the trail";
  }
  // A path it does not own stays with its owner.
  const __3DCOORD at = {0, 0, 5}, dir = {0, 1, 0};
  bool gone = false;
  WatchedPath kept(&at, &dir, &gone);
  { CEH_ParticleTail tail(64, 0.2f, 3, 1, 0.5f, 2, &kept, 0); }
  EXPECT_FALSE(gone);
  // An animation number outside the table still runs its frames.
  CEH_ParticleTail outside(5000, 0.2f, 2, 1, 0.5f, 1, new CPH_Point(&at, &dir), 1);
  EXPECT_EQ(CallsToFinish(&outside), 4);
}

TEST_F(Handlers, TimerRunsFramesPlusOneCalls) {
  for (int frames : {0, 1, 20}) {
    CEH_Timer timer(frames);
    EXPECT_EQ(CallsToFinish(&timer), frames + 1) << frames;
    EXPECT_EQ(timer.FramesLeft(), 0);
  }
}

TEST_F(Handlers, Animate2DEndsWhenItsAnimationHasRunItsLength) {
  InstallAnimations(10, 4);
  CEH_Animate2D anim(3, 1, 2, 3);
  // Its first call shows frame 0 (n = 1); n reaches the length 4 three
  // frame gaps later.
  EXPECT_EQ(CallsToFinish(&anim), 4);
  CEH_Animate2D outside(500, 0, 0, 0);
  EXPECT_EQ(outside.Handler(), 0u) << "a number outside the table ends at once";
}

TEST_F(Handlers, CameraMotionEndsAsSoonAsAControlCharacterExists) {
  CHARACTER player;
  {
    auto* motion = new CEH_CameraMotion(5, 1, 2, 3);
    CameraMotionHandler = motion;
    EXPECT_FLOAT_EQ(CameraCharacter.world._42, 2);
    EXPECT_EQ(motion->Handler(), 1u) << "no control character: it drives the camera";
    pControlCharacter = &player;
    EXPECT_EQ(motion->Handler(), 0u);
    EXPECT_EQ(CameraMotionHandler, nullptr);
    delete motion;
  }
  pControlCharacter = nullptr;
}

}  // namespace
