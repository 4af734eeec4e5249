// The laser's beam: drawn whole for its delay, then its muzzle end slides
// to the far end over ten frames; the call that reports the end still draws.
#include <gtest/gtest.h>

#include "game/weapon/beam.h"
#include "tests/game/effect/effectfixture.h"

namespace {

class Beam : public effecttest::EffectFrame {
 protected:
  // Volume particles queued since the last call (the queue is emptied).
  static int QueuedBeams(const V3DTLVERTEX* points) {
    int n = 0;
    for (_ALPHA_STACK* e = pAlphaStack; e; e = e->next)
      if (e->type == STACK_VOLUME_PARTICLE && e->b == reinterpret_cast<std::uintptr_t>(points)) ++n;
    DeleteAlphaStack();
    return n;
  }
};

TEST_F(Beam, HoldsThenShrinksAndEndsOnTheTwentyFirstCall) {
  InstallAnimations(80, 1);
  __3DCOORD from = {0, 0, 0}, to = {0, 0, 100};
  CLaser beam(nullptr, 79, &from, &to, 10);
  int lived = 0;
  for (int call = 0; call < 30; ++call) {
    unsigned long r = beam.Handler();
    EXPECT_EQ(QueuedBeams(beam.Vertices()), 1) << "every call draws, the last one too; call " << call;
    float z0 = beam.Vertices()[0].sz;
    if (call < 10) {
      EXPECT_FLOAT_EQ(z0, 0.0f) << call;
    } else if (call < 20) {
      EXPECT_FLOAT_EQ(z0, 10.0f * (call - 10)) << call;
    }
    EXPECT_FLOAT_EQ(beam.Vertices()[1].sz, 100.0f);
    if (!r) break;
    ++lived;
    NextFrame();
  }
  EXPECT_EQ(lived, 20);
  EXPECT_EQ(beam.Vertices()[0].color, 0xFFFFFFFFu);
}

TEST_F(Beam, ZeroDelayHoldsOneFrameInsteadOfDividingByZero) {
  InstallAnimations(80, 1);
  __3DCOORD from = {0, 0, 0}, to = {10, 0, 0};
  for (int delay : {0, -5}) {
    CLaser beam(nullptr, 79, &from, &to, delay);
    EXPECT_EQ(beam.Delay(), 1);
    EXPECT_EQ(beam.m_nFade[2], 255);
    int calls = 1;
    while (beam.Handler()) ++calls, NextFrame();
    EXPECT_EQ(calls, 12) << delay;
    DeleteAlphaStack();
  }
}

}  // namespace
