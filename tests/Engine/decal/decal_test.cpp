#include <gtest/gtest.h>

#include <cmath>

#include "Engine/decal/decal.h"
#include "Engine/material/material.h"
#include "Engine/math/floathelp.h"

namespace {

struct Tri {
  __3DCOORD v[3];
  FACE f = {};
  Tri(__3DCOORD a, __3DCOORD b, __3DCOORD c) : v{a, b, c} {
    f.type = 1;
    for (int i = 0; i < 3; ++i) f.v[i] = &v[i];
    ComputeFaceGeometry(&f);
  }
};

// The floor half-plane x <= z (for |x|, |z| <= 100), facing up.
Tri Floor() { return Tri({-100, 0, -100}, {-100, 0, 100}, {100, 0, 100}); }

__3DCOORD kDown = {0, -1, 0};
__3DCOORD kAlongZ = {0, 0, 1};

bool Near(const V3DVERTEX& v, float x, float y, float z) {
  return std::fabs(v.x - x) < 1e-4f && std::fabs(v.y - y) < 1e-4f && std::fabs(v.z - z) < 1e-4f;
}

}  // namespace

TEST(Decal, SquareInsideTheTriangle) {
  Tri floor = Floor();
  __3DCOORD c = {0, 5, 5};
  V3DVERTEX out[DECAL_MAX_LIST_VERTICES];
  ASSERT_EQ(MakeDecal(&c, &kDown, 2, 2, &kAlongZ, &floor.f, out, DECAL_FORM_FAN), 4u);
  const float tex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(out[i].tu, tex[i][0]);
    EXPECT_FLOAT_EQ(out[i].tv, tex[i][1]);
    EXPECT_FLOAT_EQ(out[i].y, 0.01f);  // lifted along the normal
  }
  // Corner 0 is (s, t) = (-0.5, 0.5): t runs along up x n = -x, s along z.
  EXPECT_TRUE(Near(out[0], -1, 0.01f, 4));
  ASSERT_EQ(MakeDecal(&c, &kDown, 2, 2, &kAlongZ, &floor.f, out, DECAL_FORM_LIST), 6u);
  EXPECT_TRUE(Near(out[3], out[0].x, out[0].y, out[0].z));
  EXPECT_TRUE(Near(out[4], -1 + 2, 0.01f, 4 + 2));  // corner 2 (0.5, -0.5)
}

TEST(Decal, TriangleInsideTheSquare) {
  Tri small({0, 0, 0}, {0, 0, 0.4f}, {0.4f, 0, 0.4f});
  __3DCOORD c = {0.1f, 5, 0.3f};
  V3DVERTEX out[DECAL_MAX_LIST_VERTICES];
  ASSERT_EQ(MakeDecal(&c, &kDown, 10, 10, &kAlongZ, &small.f, out, DECAL_FORM_FAN), 3u);
  // Vertex 1, 2, 0 in that order, with their decal coordinates as texture.
  EXPECT_TRUE(Near(out[0], 0, 0.01f, 0.4f));
  EXPECT_TRUE(Near(out[1], 0.4f, 0.01f, 0.4f));
  EXPECT_TRUE(Near(out[2], 0, 0.01f, 0));
  EXPECT_NEAR(out[0].tu, 0.5f + 0.1f / 10, 1e-5f);   // s = (0.4 - 0.3) / 10
  EXPECT_NEAR(out[0].tv, 0.5f - 0.1f / 10, 1e-5f);   // t = (0.1 - 0) / 10 along -x
}

TEST(Decal, ClippedToOneCornerAndDegenerateRays) {
  Tri floor = Floor();
  V3DVERTEX out[DECAL_MAX_LIST_VERTICES];
  // Centred beside the triangle: only corner 1 of the square lies in it.
  __3DCOORD c = {0.9f, 5, 0};
  DWORD n = MakeDecal(&c, &kDown, 2, 2, &kAlongZ, &floor.f, out, DECAL_FORM_FAN);
  ASSERT_EQ(n, 3u);
  bool corner = false;
  for (DWORD i = 0; i < n; ++i) {
    corner |= Near(out[i], -0.1f, 0.01f, 1);
    EXPECT_LE(out[i].x, out[i].z + 1e-4f);  // inside the triangle
  }
  EXPECT_TRUE(corner);
  // Cut in half along the triangle's edge x = z, which runs through corners
  // 2 and 0: the edge enters at corner 2 (side 3) and leaves at corner 0
  // (side 1); the walk from the exit's side round to the entry's adds
  // corners 1 and 2. Four vertices as a fan, two whole triangles as a list.
  __3DCOORD mid = {0, 5, 0.0f};
  ASSERT_EQ(MakeDecal(&mid, &kDown, 2, 2, &kAlongZ, &floor.f, out, DECAL_FORM_FAN), 4u);
  EXPECT_TRUE(Near(out[0], 1, 0.01f, 1));    // entry, at corner 2
  EXPECT_TRUE(Near(out[1], -1, 0.01f, -1));  // exit, at corner 0
  EXPECT_TRUE(Near(out[2], -1, 0.01f, 1));   // corner 1
  EXPECT_TRUE(Near(out[3], 1, 0.01f, 1));    // corner 2
  EXPECT_EQ(MakeDecal(&mid, &kDown, 2, 2, &kAlongZ, &floor.f, out, DECAL_FORM_LIST), 6u);

  // From behind, along the face, and with up along the normal.
  __3DCOORD below = {0, -5, 5}, upward = {0, 1, 0}, along = {1, 0, 0};
  EXPECT_EQ(MakeDecal(&below, &upward, 2, 2, &kAlongZ, &floor.f, out, DECAL_FORM_FAN), 0u);
  __3DCOORD on = {0, 0, 5};
  EXPECT_EQ(MakeDecal(&on, &along, 2, 2, &kAlongZ, &floor.f, out, DECAL_FORM_FAN), 0u);
  __3DCOORD c2 = {0, 5, 5};
  EXPECT_EQ(MakeDecal(&c2, &kDown, 2, 2, &upward, &floor.f, out, DECAL_FORM_FAN), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i].y, 0.01f);

  __3DCOORD u;
  MakeProjectUVector(&upward, &u);
  EXPECT_FLOAT_EQ(u.x, 1.0f);
  __3DCOORD wall = {1, 0, 0};
  MakeProjectUVector(&wall, &u);
  EXPECT_FLOAT_EQ(u.z, -1.0f);
}

TEST(Decal, AVertexOutThroughOneSideAddsNoCorner) {
  // Vertex 1 pokes out through side 2 (s = 0.5, z = 1): the polygon leaves
  // and re-enters by that side and runs straight along it, so the clipped
  // polygon is the exit, the entry, vertex 2 and vertex 0.
  Tri tip({-0.5f, 0, -0.5f}, {0, 0, 3}, {0.5f, 0, -0.5f});
  __3DCOORD c = {0, 5, 0};
  V3DVERTEX out[DECAL_MAX_LIST_VERTICES];
  ASSERT_EQ(MakeDecal(&c, &kDown, 2, 2, &kAlongZ, &tip.f, out, DECAL_FORM_FAN), 4u);
  EXPECT_TRUE(Near(out[0], -2.0f / 7, 0.01f, 1));
  EXPECT_TRUE(Near(out[1], 2.0f / 7, 0.01f, 1));
  EXPECT_TRUE(Near(out[2], 0.5f, 0.01f, -0.5f));
  EXPECT_TRUE(Near(out[3], -0.5f, 0.01f, -0.5f));
  EXPECT_EQ(MakeDecal(&c, &kDown, 2, 2, &kAlongZ, &tip.f, out, DECAL_FORM_LIST), 6u);
}

TEST(Decal, Shadows) {
  build_sqrt_table();
  Tri floor = Floor();
  Tri high({-100, 10, -100}, {-100, 10, 100}, {100, 10, 100});
  Tri glass = Floor();
  _V3DMATERIAL blended = {};
  blended.srcBlend = 5;
  glass.f.material = &blended;
  _AABB_BSP nodes[3] = {};
  for (_AABB_BSP& n : nodes) n.leafKind = BSP_LEAF_FACE;
  nodes[0].face = &floor.f;
  nodes[1].face = &high.f;
  nodes[2].face = &glass.f;
  _AABB_COLLISION list[3] = {{&nodes[0]}, {&nodes[1]}, {&nodes[2]}};
  V3DVERTEX out[3 * DECAL_MAX_LIST_VERTICES];
  __3DCOORD c = {0, 1, 5};
  // The sphere of radius 2 cuts the floor (1 below) but not the plane 9 above;
  // the blended face is skipped.
  DWORD n = MakeSphereShadow(list, 3, out, &c, 2);
  ASSERT_EQ(n, 6u);
  // Cut width 2 sqrt(4 - 1): corners sqrt(3) along each axis from the centre.
  EXPECT_NEAR(std::fabs(out[0].z - 5), std::sqrt(3.0f), 1e-3f);
  // The projected shadow lies on both opaque faces of the list (the caller's
  // query chose them), not on the blended one.
  __3DCOORD top = {0, 20, 5};
  EXPECT_EQ(MakeProjectedShadow(3, list, out, DECAL_FORM_FAN, &top, &kDown, &kAlongZ, 1), 8u);
  EXPECT_FLOAT_EQ(out[4].y, 10.01f);
}
