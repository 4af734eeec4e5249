// The solid shapes of the arenas.
#include <cmath>

#include "tools/datagen/arena_shapes.h"

namespace {
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Planar mapping on the plane the outward direction is most across.
void Map(Vec p, Vec outward, float* uv) {
  float ax = std::fabs(outward.x), ay = std::fabs(outward.y), az = std::fabs(outward.z);
  if (ay >= ax && ay >= az) {
    uv[0] = p.x / 4, uv[1] = p.z / 4;
  } else if (ax >= az) {
    uv[0] = p.z / 4, uv[1] = -p.y / 4;
  } else {
    uv[0] = p.x / 4, uv[1] = -p.y / 4;
  }
}
}  // namespace

void ArenaBuilder::Triangle(Vec a, Vec b, Vec c, Vec outward, int material) {
  if (Dot(Cross(Sub(b, a), Sub(c, a)), outward) < 0) std::swap(b, c);
  ArenaTriangle t{};
  const Vec p[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    t.v[i * 3] = p[i].x, t.v[i * 3 + 1] = p[i].y, t.v[i * 3 + 2] = p[i].z;
    Map(p[i], outward, &t.uv[i * 2]);
  }
  t.material = material;
  m_arena.triangles.push_back(t);
}

void ArenaBuilder::Quad(Vec a, Vec b, Vec c, Vec d, Vec outward, int material) {
  Triangle(a, b, c, outward, material);
  Triangle(a, c, d, outward, material);
}

void ArenaBuilder::Floor(float x0, float x1, float z0, float z1, float y, float cell, int material) {
  int nx = std::max(1, int(std::ceil((x1 - x0) / cell)));
  int nz = std::max(1, int(std::ceil((z1 - z0) / cell)));
  for (int i = 0; i < nx; ++i)
    for (int k = 0; k < nz; ++k) {
      float a = x0 + (x1 - x0) * i / nx, b = x0 + (x1 - x0) * (i + 1) / nx;
      float c = z0 + (z1 - z0) * k / nz, d = z0 + (z1 - z0) * (k + 1) / nz;
      Quad({a, y, c}, {a, y, d}, {b, y, d}, {b, y, c}, {0, 1, 0}, material);
    }
}

void ArenaBuilder::Block(Vec lo, Vec hi, int material, bool bottom) {
  Quad({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {0, 1, 0}, material);
  if (bottom)
    Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, -1, 0}, material);
  Quad({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {-1, 0, 0}, material);
  Quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {1, 0, 0}, material);
  Quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {0, 0, -1}, material);
  Quad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 0, 1}, material);
}

void ArenaBuilder::Ramp(float x0, float x1, float z0, float z1, float y0, float y1, int dir, int material) {
  // Heights at the four corners (x0,z0), (x0,z1), (x1,z1), (x1,z0).
  float h[4];
  switch (dir) {
    case 0: h[0] = y0, h[1] = y0, h[2] = y1, h[3] = y1; break;
    case 1: h[0] = y1, h[1] = y1, h[2] = y0, h[3] = y0; break;
    case 2: h[0] = y0, h[1] = y1, h[2] = y1, h[3] = y0; break;
    default: h[0] = y1, h[1] = y0, h[2] = y0, h[3] = y1; break;
  }
  Vec c[4] = {{x0, h[0], z0}, {x0, h[1], z1}, {x1, h[2], z1}, {x1, h[3], z0}};
  Vec up = Cross(Sub(c[1], c[0]), Sub(c[2], c[0]));
  if (up.y < 0) up = {-up.x, -up.y, -up.z};
  Quad(c[0], c[1], c[2], c[3], up, material);
  // Sides down to y0, and the high end's face.
  auto side = [&](Vec a, Vec b, Vec outward) {
    Vec a0 = {a.x, y0, a.z}, b0 = {b.x, y0, b.z};
    if (a.y > y0 && b.y > y0)
      Quad(a0, b0, b, a, outward, material);
    else if (a.y > y0)
      Triangle(a0, b0, a, outward, material);
    else if (b.y > y0)
      Triangle(a0, b0, b, outward, material);
  };
  side(c[0], c[1], {-1, 0, 0});
  side(c[2], c[3], {1, 0, 0});
  side(c[3], c[0], {0, 0, -1});
  side(c[1], c[2], {0, 0, 1});
}

void ArenaBuilder::StairsX(float x0, float depth, float z0, float z1, float y0, float rise, int count, int material) {
  // Each riser is one triangle whose only edge across the step is its top
  // edge: its two other corners reach 1 unit into the flanking walls and
  // below the step before it. A box walking into the riser then touches it
  // at its top edge, one rise above its feet, and can step up. A riser
  // split into two triangles would also offer its diagonal, at any height.
  float zc = (z0 + z1) * 0.5f;
  float drop = rise * ((z1 - z0) * 0.5f + 1.5f);
  for (int i = 0; i < count; ++i) {
    float x = x0 + depth * i;
    float top = y0 + rise * (i + 1);
    Triangle({x, top, z0 - 1}, {x, top, z1 + 1}, {x, top - drop, zc}, {-1, 0, 0}, material);
    Quad({x, top, z0}, {x, top, z1}, {x + depth, top, z1}, {x + depth, top, z0}, {0, 1, 0}, material);
  }
}
