#include "Engine/math/boundbox.h"

#include <gtest/gtest.h>

#include "tests/Engine/math/math_tables.h"

namespace {

using BoundBoxTest = MathTablesTest;

const _BOUNDBOX kBox = {0.0f, 10.0f, -2.0f, 2.0f, 5.0f, 6.0f};

TEST_F(BoundBoxTest, DistanceToNearestPoint) {
  struct Case {
    __3DCOORD p;
    float distance;
  } cases[] = {
      {{5, 0, 5.5f}, 0.0f},   // inside
      {{10, 0, 5.5f}, 0.0f},  // on the max x face
      {{0, -2, 5}, 0.0f},     // on a corner
      {{13, 0, 5.5f}, 3.0f},  // beyond max x only: the plain difference
      {{5, 0, 3.5f}, 1.5f},   // below min z only
      {{13, 6, 5.5f}, 5.0f},  // beyond max x and max y
      {{-1, 4, 8}, 3.0f},     // beyond on all three axes
  };
  for (const Case& c : cases) EXPECT_EQ(GetBoundBoxDistance(&kBox, &c.p), c.distance) << c.p.x << " " << c.p.y;
}

TEST(BoundBox, ProjectionDistanceFromTheNearerBound) {
  const _BOUNDBOX box = {0, 10, 0, 10, 0, 10};
  __3DCOORD p = {2, 9, 5}, dir = {1, 1, 1};
  // x below the middle: 2 - 0; y above: 9 - 10; z at the middle counts as
  // above: 5 - 10.
  EXPECT_EQ(GetBoundBoxProjectionDistance(&box, &p, &dir), 2.0f - 1.0f - 5.0f);
  dir = {0.5f, -2, 0};
  EXPECT_EQ(GetBoundBoxProjectionDistance(&box, &p, &dir), 1.0f + 2.0f);
}

TEST(BoundBox, VertexAgainstDirection) {
  __3DCOORD dir = {1, -1, 0}, out;
  GetBoundBoxVertex(&kBox, &dir, &out);
  EXPECT_EQ(out.x, kBox.minx);
  EXPECT_EQ(out.y, kBox.maxy);
  EXPECT_EQ(out.z, kBox.minz);
  dir = {-0.1f, 0.1f, -3};
  GetBoundBoxVertex(&kBox, &dir, &out);
  EXPECT_EQ(out.x, kBox.maxx);
  EXPECT_EQ(out.y, kBox.miny);
  EXPECT_EQ(out.z, kBox.maxz);
}

TEST(BoundBox, PointInsideIncludesTheBounds) {
  struct Case {
    __3DCOORD p;
    int inside;
  } cases[] = {{{0, -2, 5}, 1},         {{10, 2, 6}, 1},        {{5, 0, 5.5f}, 1},   {{-0.001f, 0, 5.5f}, 0},
               {{10.001f, 0, 5.5f}, 0}, {{5, 2.001f, 5.5f}, 0}, {{5, 0, 4.999f}, 0}, {{5, 0, 6.001f}, 0}};
  for (const Case& c : cases) EXPECT_EQ(IsInBoundBox(&c.p, &kBox), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(BoundBox, BoxInsideBox) {
  EXPECT_EQ(IsInBoundBox(&kBox, &kBox), 1);
  _BOUNDBOX inner = {1, 9, -1, 1, 5, 6};
  EXPECT_EQ(IsInBoundBox(&inner, &kBox), 1);
  EXPECT_EQ(IsInBoundBox(&kBox, &inner), 0);
  // Sticking out by one face on any axis.
  for (int face = 0; face < 6; ++face) {
    _BOUNDBOX b = kBox;
    float* f = &b.minx + face;
    *f += (face % 2 == 0) ? -0.5f : 0.5f;
    EXPECT_EQ(IsInBoundBox(&b, &kBox), 0) << face;
  }
}

TEST(BoundBox, OverlapCountsTouching) {
  _BOUNDBOX face = {10, 12, -2, 2, 5, 6};  // shares the max x face
  EXPECT_EQ(IsCollideBoundBox(&kBox, &face), 1);
  EXPECT_EQ(IsCollideBoundBox(&face, &kBox), 1);
  _BOUNDBOX inner = {1, 2, 0, 1, 5.5f, 5.6f};
  EXPECT_EQ(IsCollideBoundBox(&kBox, &inner), 1);
  EXPECT_EQ(IsCollideBoundBox(&inner, &kBox), 1);
  // A gap on one axis is enough to separate them.
  _BOUNDBOX gaps[] = {{10.1f, 12, -2, 2, 5, 6}, {-3, -0.1f, -2, 2, 5, 6}, {0, 10, 2.1f, 3, 5, 6},
                      {0, 10, -5, -2.1f, 5, 6}, {0, 10, -2, 2, 6.1f, 7},  {0, 10, -2, 2, 0, 4.9f}};
  for (const _BOUNDBOX& g : gaps) {
    EXPECT_EQ(IsCollideBoundBox(&kBox, &g), 0);
    EXPECT_EQ(IsCollideBoundBox(&g, &kBox), 0);
  }
}

}  // namespace
