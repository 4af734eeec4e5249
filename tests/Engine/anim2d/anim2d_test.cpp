// 2D animations advanced by the frame clock.
#include "Engine/anim2d/anim2d.h"

#include <gtest/gtest.h>

#include "Engine/anim2d/anim2dtable.h"
#include "Engine/sprite/sprite.h"
#include "Engine/timing/frameclock.h"

namespace {

// The width is twice the alpha, so one expected number can check two interpolated fields.
ANIMFILE_FRAME Frame(std::uint16_t dur, float alpha) {
  ANIMFILE_FRAME f;
  f.texture = "t.tga";
  f.duration = dur;
  f.srcBlend = 5;
  f.dstBlend = 6;
  f.alpha = alpha;
  f.width = alpha * 2;
  return f;
}

class Anim2D : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFrameRate(30);  // 33 ms a frame
    // Instances take their start from this tick, so it must be set before Init2DAnimate. At()
    // counts from the same 1000.
    dwV3DCurrentFrameTick = 1000;
    // Animations 0 and 1 hold the same frames and differ in the flag alone: 0 shows each frame as
    // it is, 1 blends it towards the next. Number 2 has frames of no duration, number 3 has no
    // frames.
    Set2DAnimations({ANIMFILE_ANIM{0, {Frame(2, 1.0f), Frame(2, 0.5f), Frame(2, 0.0f)}},
                     ANIMFILE_ANIM{1, {Frame(2, 1.0f), Frame(2, 0.5f), Frame(2, 0.0f)}},
                     ANIMFILE_ANIM{0x10000, {Frame(0, 0.3f), Frame(3, 0.6f), Frame(0, 0.9f), Frame(1, 1.0f)}},
                     ANIMFILE_ANIM{0, {}}},
                    nullptr, nullptr);
  }
  void TearDown() override { ReleaseAll2DAnimate(); }
  // Sets the tick outright instead of adding to it, so a test can jump to any gap.
  void At(int gaps) { dwV3DCurrentFrameTick = 1000 + gaps * dwFrameGap; }
};

TEST_F(Anim2D, FramesFollowTheClock) {
  ASSERT_EQ(wAnimateCount, 4);
  EXPECT_EQ(pAnimate[0].length, 6);
  _ANIMATEEX a;
  Init2DAnimate(WORD(0), &a, 1, 2, 3);
  EXPECT_EQ(a.show, &Show2DTexture);
  struct Case {
    int gaps;
    bool running;
    int frame;
  } cases[] = {{0, true, 0}, {1, true, 1}, {2, true, 1}, {3, true, 2}, {4, true, 2}, {5, false, 2}, {9, false, 2}};
  // The position is n = gaps + 1 and each frame lasts 2: gap 1 gives n = 2 and frame 1, gap 3
  // gives n = 4 and frame 2. Gap 5 gives n = 6, the whole length, and the run ends.
  for (const Case& c : cases) {
    At(c.gaps);
    EXPECT_EQ(Process2DAnimate(&a, 0), c.running) << c.gaps;
    EXPECT_EQ(a.frame, c.frame) << c.gaps;  // a finished instance keeps its last frame
  }
}

TEST_F(Anim2D, LoopingWrapsToTheFirstFrame) {
  _ANIMATEEX a;
  Init2DAnimate(WORD(0), &a, 0, 0, 0);
  for (int gaps : {5, 11}) {  // n = 6 and n = 12: multiples of the length
    At(gaps);
    // With looping on, n = 6 goes on at the start, where the same animation played once would
    // return false.
    EXPECT_TRUE(Process2DAnimate(&a, 1));
    EXPECT_EQ(a.frame, 0) << gaps;
    EXPECT_FLOAT_EQ(a.current.alpha, 1.0f);
  }
}

TEST_F(Anim2D, InterpolationMovesTowardsTheNextFrameButNotPastTheLast) {
  _ANIMATEEX a;
  Init2DAnimate(1, &a, 0, 0, 0);
  // At gap 0, n = 1 is halfway through frame 0: 1.0 + (0.5 - 1.0) / 2 = 0.75. At gap 4 the last
  // frame has no next one and stays at 0.
  struct Case {
    int gaps;
    float alpha;
  } cases[] = {{0, 0.75f}, {1, 0.5f}, {2, 0.25f}, {3, 0.0f}, {4, 0.0f}};
  for (const Case& c : cases) {
    At(c.gaps);
    ASSERT_TRUE(Process2DAnimate(&a, 0));
    EXPECT_FLOAT_EQ(a.current.alpha, c.alpha) << c.gaps;
    EXPECT_FLOAT_EQ(a.current.width, c.alpha * 2) << c.gaps;
    EXPECT_EQ(a.current.srcBlend, 5u);
  }
}

TEST_F(Anim2D, FramesOfNoDurationArePassedOver) {
  _ANIMATEEX a;
  Init2DAnimate(2, &a, 0, 0, 0);
  EXPECT_EQ(a.show, &ShowPlaneObject);
  // The durations 0, 3, 0, 1 add up to 4. Gap 0 (n = 1) skips frame 0, gap 2 (n = 3) goes past
  // frame 2 to frame 3, and gap 3 (n = 4) wraps and skips frame 0 again.
  struct Case {
    int gaps, frame;
  } cases[] = {{0, 1}, {1, 1}, {2, 3}, {3, 1}};
  for (const Case& c : cases) {
    At(c.gaps);
    ASSERT_TRUE(Process2DAnimate(&a, 1));
    EXPECT_EQ(a.frame, c.frame) << c.gaps;
  }
}

// Numbers outside the table, and animations without frames, run as empty
// instances that never report a frame and draw nothing.
TEST_F(Anim2D, NumbersOutsideTheTableDrawNothing) {
  // 3 is the animation without frames, 4 the first number past the table, 65535 the largest WORD.
  for (WORD number : {WORD(3), WORD(4), WORD(65535)}) {
    _ANIMATEEX a;
    Init2DAnimate(number, &a, 0, 0, 0);
    EXPECT_FALSE(Process2DAnimate(&a, 1)) << number;
    // Emptied for each number, so the count below belongs to this instance alone.
    ClearFrameBitmapStack();
    ShowFrameBitmap(&a);
    ShowFrameBitmap(&a, 0xFF0000u);
    ShowFrameBitmap(&a, 0.5f, 0xFF0000u);
    EXPECT_EQ(dwFrameBitmapCount, 0u) << number;
    Show2DAnimate(&a);
  }
}

TEST_F(Anim2D, AReloadLeavesRunningInstancesTheirFrames) {
  _ANIMATEEX running;
  Init2DAnimate(WORD{0}, &running, 0, 0, 0);
  // A table of the same shape: freed blocks would be reused for it.
  Set2DAnimations({ANIMFILE_ANIM{0, {Frame(2, 0.25f), Frame(2, 0.75f), Frame(2, 0.125f)}},
                   ANIMFILE_ANIM{1, {Frame(2, 0.25f), Frame(2, 0.75f), Frame(2, 0.125f)}},
                   ANIMFILE_ANIM{0x10000, {Frame(0, 0.3f), Frame(3, 0.6f), Frame(0, 0.9f), Frame(1, 1.0f)}},
                   ANIMFILE_ANIM{0, {}}},
                  nullptr, nullptr);
  EXPECT_FLOAT_EQ(pAnimate[0].frames[0].tex.alpha, 0.25f) << "the new table is in place";
  // Here n = 3 lies in frame 1, whose alpha was 0.5 in the old table and is 0.75 in the new one.
  At(2);
  ASSERT_TRUE(Process2DAnimate(&running, 0));
  EXPECT_FLOAT_EQ(running.current.alpha, 0.5f) << "the instance still runs the frames it started with";
  EXPECT_EQ(running.frame, 1);
}

}  // namespace
