#include "Engine/math/floathelp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "tests/Engine/math/math_tables.h"

namespace {

using FastSqrtTest = MathTablesTest;

TEST_F(FastSqrtTest, ExactRoots) {
  struct Case {
    float in, out;
  } cases[] = {{4.0f, 2.0f}, {1.0f, 1.0f}, {0.25f, 0.5f}, {0.0f, 0.0f}, {9.0f, 3.0f}, {25.0f, 5.0f}};
  for (const Case& c : cases) EXPECT_EQ(fastsqrt(c.in), c.out) << c.in;
  // 2 has no low mantissa bits, so the table holds its correctly rounded root.
  EXPECT_EQ(fastsqrt(2.0f), 1.41421354f);
  EXPECT_EQ(fastsqrt(8.0f), 2.0f * 1.41421354f);
}

TEST_F(FastSqrtTest, FifteenMantissaBitsOfPrecision) {
  // Both halves of the table (odd and even exponents), small and large inputs.
  for (float x = 1e-30f; x < 1e30f; x *= 1.0137f) {
    float want = std::sqrt(x);
    ASSERT_LE(std::fabs(fastsqrt(x) - want), want * (1.0f / 32768.0f)) << x;
  }
}

TEST(FloatHelpers, FloatToIntRoundsHalfToEven) {
  struct Case {
    float in;
    int out;
  } cases[] = {{2.5f, 2},
               {3.5f, 4},
               {-2.5f, -2},
               {-0.4f, 0},
               {0.6f, 1},
               {-1.6f, -2},
               {2147483520.0f, 2147483520},
               {-2147483648.0f, INT_MIN},
               {3e9f, INT_MIN},
               {-3e9f, INT_MIN},
               {std::numeric_limits<float>::quiet_NaN(), INT_MIN}};
  for (const Case& c : cases) {
    int out = 12345;
    FloatToInt(&out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(FloatHelpers, NormalisedFloatToByte) {
  struct Case {
    float in;
    unsigned out;
  } cases[] = {{0.5f, 128}, {0.0f, 0}, {0.25f, 64}, {0.999f, 255}, {0.00390625f, 1}, {0.0039f, 0}, {1.0f, 0}};
  for (const Case& c : cases) EXPECT_EQ(FP_NORM_TO_BYTE2(c.in), c.out) << c.in;
}

TEST(FloatHelpers, RoundedFloatToByte) {
  struct Case {
    float in;
    unsigned out;
  } cases[] = {{2.5f, 2}, {3.5f, 4}, {0.0f, 0}, {255.0f, 255}, {127.4f, 127}, {254.6f, 255}, {0.5f, 0}};
  for (const Case& c : cases) EXPECT_EQ(FP_NORM_TO_BYTE3(c.in), c.out) << c.in;
}

TEST(FloatHelpers, CylinderTestCapsFirst) {
  const Vec3 p1 = {0, 0, 0}, p2 = {0, 0, 10};
  struct Case {
    Vec3 q;
    float out;
  } cases[] = {
      {{1, 0, 5}, 1.0f},       // inside: squared distance from the axis
      {{3, 0, 5}, -1.0f},      // beyond the radius
      {{0, 0, -0.1f}, -1.0f},  // before the first cap
      {{0, 0, 10.5f}, -1.0f},  // past the second cap
      {{1, 1, 0}, 2.0f},       // on the first cap
      {{2, 0, 10}, 4.0f},      // on the second cap and on the radius
  };
  for (const Case& c : cases)
    EXPECT_EQ(CylTest_CapsFirst(p1, p2, 100.0f, 4.0f, c.q), c.out) << c.q.x << " " << c.q.y << " " << c.q.z;
}

}  // namespace
