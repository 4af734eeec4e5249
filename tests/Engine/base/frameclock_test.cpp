#include "Engine/timing/frameclock.h"

#include <gtest/gtest.h>

namespace {

// Drives SimulateFrameRate as the frame loop does: it keeps the real time of
// the last due frame and replaces it only when a frame was due.
struct Loop {
  DWORD last;
  explicit Loop(DWORD start) : last(start) { ResetFrameClock(start); }
  V3DFRAMERATE Poll(DWORD now) {
    V3DFRAMERATE r = SimulateFrameRate(last, now);
    if (r != V3DFRAMERATE_NONE) last = now;
    return r;
  }
};

TEST(FrameClock, GapAtThirtyFrames) {
  SetFrameRate(30);
  EXPECT_EQ(dwFrameGap, 33u);
  EXPECT_FLOAT_EQ(fFrameGapTick, 1000.0f / 30);
  SetFrameRate(60);
  EXPECT_EQ(dwFrameGap, 16u);
  SetFrameRate(30);
}

TEST(FrameClock, FirstFrameComesAfterOneGap) {
  for (DWORD start : {1000u, 0xFFFFFFF0u}) {  // also across the timer's wrap
    Loop loop(start);
    EXPECT_EQ(loop.Poll(start + 10), V3DFRAMERATE_NONE);
    EXPECT_EQ(loop.Poll(start + 32), V3DFRAMERATE_NONE);
    EXPECT_EQ(loop.Poll(start + 33), V3DFRAMERATE_ONTIME) << start;
    EXPECT_EQ(dwV3DCurrentFrameTick, start + 33);
    EXPECT_EQ(dwV3DPreviousFrameTick, start);
    EXPECT_EQ(dwV3DFrameCount, 1u);
  }
}

TEST(FrameClock, ThirtyFramesAdvance990) {
  Loop loop(5000);
  DWORD now = 5000;
  int frames = 0;
  while (frames < 30) {
    now += 1;
    if (loop.Poll(now) != V3DFRAMERATE_NONE) ++frames;
  }
  EXPECT_EQ(dwV3DCurrentFrameTick - 5000, 990u);
}

TEST(FrameClock, StallIsCappedAndReportedLate) {
  Loop loop(0);
  EXPECT_EQ(loop.Poll(5000), V3DFRAMERATE_LATE);
  EXPECT_EQ(dwV3DSimulFrameTick, 200u);
  EXPECT_EQ(dwV3DCurrentFrameTick, 33u);
  // Polled 1 ms apart afterwards, each due frame consumes 1 ms and advances
  // the clock by 33: frames stay late while the old clock + two gaps is still
  // below the simulated time (33k + 66 < 200 + k, so k <= 4), then one frame
  // is on time and the clock is within one gap.
  DWORD now = 5000;
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(loop.Poll(++now), V3DFRAMERATE_LATE) << k;
  EXPECT_EQ(loop.Poll(++now), V3DFRAMERATE_ONTIME);
  EXPECT_EQ(dwV3DCurrentFrameTick, 33u * 6);
  EXPECT_EQ(dwV3DSimulFrameTick, 205u);
  EXPECT_EQ(loop.Poll(++now), V3DFRAMERATE_NONE);
}

TEST(FrameClock, SlowFramesEveryPollIsLateUntilCaughtUp) {
  Loop loop(100);
  // Every poll 100 ms apart: each frame consumes 100 ms but advances 33.
  EXPECT_EQ(loop.Poll(200), V3DFRAMERATE_LATE);
  EXPECT_EQ(loop.Poll(300), V3DFRAMERATE_LATE);
  EXPECT_EQ(dwV3DFrameCount, 2u);
  // Then immediate polls catch the clock up to the simulated time.
  int due = 0;
  while (loop.Poll(300) != V3DFRAMERATE_NONE) ++due;
  EXPECT_EQ(dwV3DCurrentFrameTick, 100u + 33u * (2 + due));
  EXPECT_GT(dwV3DCurrentFrameTick + dwFrameGap, dwV3DSimulFrameTick);
}

TEST(FrameClock, TimerGoingBackCountsAsNoTime) {
  Loop loop(1000);
  EXPECT_EQ(loop.Poll(900), V3DFRAMERATE_NONE);
  EXPECT_EQ(dwV3DSimulFrameTick, 1000u);
}

TEST(FrameClock, FrameGapCounts) {
  SetFrameRate(30);
  const DWORD t = 123456;
  EXPECT_EQ(GetFrameGap(t, t), 0);
  EXPECT_EQ(GetFrameGap(t, t + 1), 1);
  EXPECT_EQ(GetFrameGap(t, t + 33), 1);
  EXPECT_EQ(GetFrameGap(t, t + 34), 2);
  EXPECT_EQ(GetFrameGap(0xFFFFFFF0u, 0x10u), 1);  // across the wrap
  EXPECT_FLOAT_EQ(GetFrameGapFloat(t, t + 66), 66.0f / (1000.0f / 30));
}

}  // namespace
