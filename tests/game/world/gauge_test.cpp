/*
 * Checks the gauges by moving the global frame tick by hand and calling Handler, which applies the
 * change for the frames passed since. A plain gauge refuses a payment it cannot cover; an overheat
 * gauge takes all heat and cools with time. The fixture sets frame rate and tick before each test
 * builds its gauge.
 */
#include "game/weapon/gauge.h"

#include <gtest/gtest.h>

#include "Engine/timing/frameclock.h"

namespace {

// Runs the clock forward by frames frame gaps.
void Advance(int frames) { dwV3DCurrentFrameTick += static_cast<DWORD>(frames) * dwFrameGap; }

class GaugeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFrameRate(30);
    dwV3DCurrentFrameTick = 10000;
  }
};

}  // namespace

TEST_F(GaugeTest, PaymentNeedsCover) {
  CGauge g(100, 30, 0, 10, 0, 0, 0, 0, 0.1f, 0.1f, CGauge::LEFT_TO_RIGHT);
  EXPECT_EQ(g.QuerySolidGauge(31), 0);
  EXPECT_FLOAT_EQ(g.GetGauge(), 30);
  EXPECT_EQ(g.QuerySolidGauge(30), 1);
  EXPECT_FLOAT_EQ(g.GetGauge(), 0);
}

TEST_F(GaugeTest, RefillStopsAtMaximumAndRestartsAfterPayment) {
  CGauge g(100, 40, 2.0f, 10, 0, 0, 0, 0, 0.1f, 0.1f, CGauge::BOTTOM_TO_TOP);
  Advance(10);
  g.Handler();
  EXPECT_FLOAT_EQ(g.GetGauge(), 60);
  Advance(100);
  g.Handler();
  EXPECT_FLOAT_EQ(g.GetGauge(), 100);
  EXPECT_FALSE(g.IsMoving());
  // Frames spent full earn nothing: after paying 50, five frames at 2 give 60.
  Advance(50);
  g.Handler();
  EXPECT_FLOAT_EQ(g.GetGauge(), 100);
  ASSERT_EQ(g.QuerySolidGauge(50), 1);
  EXPECT_TRUE(g.IsMoving());
  Advance(5);
  g.Handler();
  EXPECT_FLOAT_EQ(g.GetGauge(), 60);
}

TEST_F(GaugeTest, OverheatHoldsUntilBelowThreshold) {
  COverheatGauge g(1000, 0, -10.0f, 600, 0.022f, 0.896f, 0.007f, 0.741f);
  EXPECT_EQ(g.QuerySolidGauge(990), 1);
  EXPECT_FALSE(g.IsOverheated());
  // Heat is always taken, also at and past the maximum.
  EXPECT_EQ(g.QuerySolidGauge(10), 1);
  EXPECT_TRUE(g.IsOverheated());
  EXPECT_EQ(g.QuerySolidGauge(50), 1);
  EXPECT_FLOAT_EQ(g.GetGauge(), 1050);
  // 45 frames at -10 take 1050 to exactly 600, and only the next frame, at 590, ends the
  // overheating.
  Advance(45);
  g.Handler();
  EXPECT_FLOAT_EQ(g.GetGauge(), 600);
  EXPECT_TRUE(g.IsOverheated()) << "at the threshold it stays overheated";
  Advance(1);
  g.Handler();
  EXPECT_FALSE(g.IsOverheated());
  // The heat never falls below 0.
  Advance(1000);
  g.Handler();
  EXPECT_FLOAT_EQ(g.GetGauge(), 0);
}

TEST_F(GaugeTest, IncreasingScaleDoublesHeatAndHalvesCooling) {
  COverheatGauge g(1000, 0, -10.0f, 600, 0, 0, 0.01f, 0.1f);
  // Scale 2 turns 10 heat into 20 and cooling of 10 a frame into 5, which leaves 15.
  g.SetIncreasingScale(2.0f);
  g.QuerySolidGauge(10);
  EXPECT_FLOAT_EQ(g.GetGauge(), 20);
  Advance(1);
  g.Handler();
  EXPECT_FLOAT_EQ(g.GetGauge(), 15);
  g.SetGauge(0, 1);
  EXPECT_TRUE(g.IsOverheated());
  EXPECT_FLOAT_EQ(g.GetGauge(), 0);
}
