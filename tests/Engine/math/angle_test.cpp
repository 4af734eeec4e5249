#include "Engine/math/angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/Engine/math/math_tables.h"

namespace {

using AngleTest = MathTablesTest;

TEST(EngineAngle, DegreesToTableIndex) {
  struct Case {
    int deg;
    int index;
  } cases[] = {{0, 5760}, {-720, 0}, {90, 6480}, {-90, 5040}, {719, 11512}, {720, 11520}, {360, 8640}};
  for (const Case& c : cases) EXPECT_EQ(GetV3DDegree(c.deg), c.index) << c.deg;
  EXPECT_EQ(GetV3DDegree(0.5f), 5764.0f);
  EXPECT_EQ(GetV3DDegree(-720.0f), 0.0f);
  EXPECT_EQ(GetV3DDegree(-0.125f), 5759.0f);
}

TEST(EngineAngle, AlignIntoTables) {
  struct Case {
    int in;
    int out;
  } cases[] = {{1, 1},       {11519, 11519}, {0, 5760},     {5760, 5760},  {11520, 5760},
               {-100, 5660}, {-1, 5759},     {20000, 8480}, {-5760, 5760}, {-20000, 3040}};
  for (const Case& c : cases) EXPECT_EQ(AlignV3DDegree(c.in), c.out) << c.in;
  // The +720 degree index lies one past the tables; aligning brings it home.
  EXPECT_EQ(AlignV3DDegree(GetV3DDegree(720)), GetV3DDegree(0));

  EXPECT_EQ(AlignV3DDegree(-1.5f), 11518.5f);
  EXPECT_EQ(AlignV3DDegree(11520.0f), 11520.0f);
  EXPECT_EQ(AlignV3DDegree(11521.0f), 1.0f);
  EXPECT_EQ(AlignV3DDegree(0.0f), 0.0f);
}

TEST_F(AngleTest, TablesAtKnownAngles) {
  EXPECT_EQ(sin_ptr[GetV3DDegree(90)], 1.0f);
  EXPECT_EQ(sin_ptr[GetV3DDegree(-90)], -1.0f);
  EXPECT_EQ(cos_ptr[GetV3DDegree(0)], 1.0f);
  EXPECT_EQ(cos_ptr[GetV3DDegree(180)], -1.0f);
  EXPECT_EQ(sin_ptr[GetV3DDegree(30)], 0.5f);
  EXPECT_EQ(cos_ptr[GetV3DDegree(60)], 0.5f);
  EXPECT_EQ(sin_ptr[0], 0.0f);
  // Index 5760 is 0 degrees, reached as two whole turns with the tables'
  // radians-per-degree constant, which lies a little above pi / 180: the
  // entry is tiny and positive, not 0. A table built with the exact constant
  // or in lower precision comes out different here.
  EXPECT_NEAR(sin_ptr[GetV3DDegree(0)], 8.2662629e-13f, 2e-18f);
  EXPECT_GT(sin_ptr[GetV3DDegree(0)], 0.0f);
}

// Every entry is the extended-precision function rounded to float, as the
// tables were first built: a quicker way to build them must not move one bit,
// the tiny entries at whole turns included. A second table of other units
// runs to larger arguments.
TEST(EngineAngle, TablesEqualTheExtendedPrecisionFunctions) {
  constexpr long double kRadiansPerDegree = 0.017453292519944444;
  for (int units : {8, 1}) {
    float* s = MakeSinTable(units, V3D_ANGLE_TABLE_SIZE);
    float* c = MakeCosTable(units, V3D_ANGLE_TABLE_SIZE);
    for (int i = 0; i < V3D_ANGLE_TABLE_SIZE; ++i) {
      long double x = static_cast<long double>(i) / units * kRadiansPerDegree;
      ASSERT_EQ(s[i], static_cast<float>(std::sin(x))) << units << " " << i;
      ASSERT_EQ(c[i], static_cast<float>(std::cos(x))) << units << " " << i;
    }
    delete[] s;
    delete[] c;
  }
}

TEST_F(AngleTest, IndicesOneTurnApartAreTheSameDirection) {
  for (int i = 0; i + V3D_ANGLE_TURN < V3D_ANGLE_TABLE_SIZE; ++i) {
    ASSERT_NEAR(sin_ptr[i], sin_ptr[i + V3D_ANGLE_TURN], 1e-6f) << i;
    ASSERT_NEAR(cos_ptr[i], cos_ptr[i + V3D_ANGLE_TURN], 1e-6f) << i;
  }
  for (int i = 0; i < V3D_ANGLE_TABLE_SIZE; i += 7) {
    ASSERT_NEAR(sin_ptr[i], std::sin((i / 8.0) * M_PI / 180.0), 1e-6) << i;
    ASSERT_NEAR(cos_ptr[i], std::cos((i / 8.0) * M_PI / 180.0), 1e-6) << i;
  }
}

TEST_F(AngleTest, ArcSin) {
  EXPECT_EQ(GetArcSin(1.0f), 90.0f);
  EXPECT_EQ(GetArcSin(-1.0f), -90.0f);
  EXPECT_EQ(GetArcSin(7.0f), 90.0f);
  EXPECT_EQ(GetArcSin(-1e30f), -90.0f);
  EXPECT_EQ(GetArcSin(std::numeric_limits<float>::quiet_NaN()), -90.0f);
  EXPECT_EQ(GetArcSin(0.5f), asin_ptr[1000]);
  EXPECT_EQ(GetArcSin(-0.5f), -asin_ptr[1000]);
  // asin(0.5) in radians times the float nearest 180 / pi, not 30 exactly.
  EXPECT_EQ(asin_ptr[1000], 29.999998f);
  EXPECT_EQ(GetArcSin(-0.00049f), 0.0f);
  EXPECT_EQ(asin_ptr[0], 0.0f);
  // The last entry below 1: the table stops short of 90 degrees.
  EXPECT_EQ(GetArcSin(0.9999f), asin_ptr[1999]);
  EXPECT_NEAR(asin_ptr[1999], 88.19, 0.01);
}

TEST_F(AngleTest, DegreeFromSineAndCosine) {
  struct Case {
    float s, c, deg, tolerance;
  } cases[] = {
      {0.0f, -1.0f, -180.0f, 0.0f},   {1.0f, 0.0f, 90.0f, 0.0f},      {0.0f, 1.0f, 0.0f, 0.0f},
      {-1.0f, 0.0f, -90.0f, 0.0f},    {0.5f, -0.866f, 150.0f, 1e-4f}, {-0.5f, -0.866f, -150.0f, 1e-4f},
      {-0.5f, 0.866f, -30.0f, 1e-4f},
  };
  for (const Case& c : cases) EXPECT_NEAR(GetDegreeFromSinCos(c.s, c.c), c.deg, c.tolerance) << c.s << " " << c.c;
}

TEST(EngineAngle, ExpByRepeatedProduct) {
  EXPECT_EQ(Exp(2.0f, 10), 1024.0f);
  EXPECT_EQ(Exp(0.5f, 3), 0.125f);
  EXPECT_EQ(Exp(3.0f, 0), 1.0f);
  EXPECT_EQ(Exp(3.0f, -2), 1.0f);
  EXPECT_EQ(Exp(-2.0f, 3), -8.0f);
}

}  // namespace
