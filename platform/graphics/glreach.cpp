// Triangles that can leave a fragment (see glreach.h).
#include "platform/graphics/glreach.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace plat::gldev {

namespace {

// GL rounds every product of the transforms and the sum of each clip
// coordinate; with our own rounding the two results differ by less than
// 2^-19 of the sum of the absolute terms. Twice that is allowed.
constexpr float kRounding = 1.0f / 262144;
// Rounding of the screen coordinates themselves, ours and GL's: a share of
// their size.
constexpr float kScreenRounding = 1.0f / 1048576;
// How far a corner may move when that cannot be bounded.
constexpr float kUnsure = 1e30f;
// Floats kept per vertex: its box as (-left, right, -top, bottom), so that
// the largest of each of three gives the box of a triangle, then its place
// on the screen, how far GL's may lie from it (kUnsure when unknown or when
// GL may clip the triangle) and one unused.
constexpr int kFloats = 8;

// Four lanes of floats (or of comparison masks), as the compiler's vector
// extension gives them on any processor.
using F4 = float __attribute__((vector_size(16)));
using I4 = int __attribute__((vector_size(16)));

F4 Splat(float f) { return F4{f, f, f, f}; }
// Vector casts keep the bits.
I4 Bits(F4 a) { return (I4)a; }
F4 Floats(I4 a) { return (F4)a; }
F4 Select(I4 mask, F4 a, F4 b) { return Floats((Bits(a) & mask) | (Bits(b) & ~mask)); }
#if defined(__SSE2__)
F4 Min(F4 a, F4 b) { return _mm_min_ps(a, b); }
F4 Max(F4 a, F4 b) { return _mm_max_ps(a, b); }
#else
F4 Min(F4 a, F4 b) { return Select(a < b, a, b); }
F4 Max(F4 a, F4 b) { return Select(a > b, a, b); }
#endif
F4 Magnitude(F4 a) { return Floats(Bits(a) & I4{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}); }

// The map's numbers, each in all four lanes.
struct Lanes {
  F4 m[4][4];
  F4 scale[4];  // ScreenMap::scale, times the share of rounding allowed
  F4 hw, hh, xMax, yMax, snap;
};

Lanes LanesOf(const ScreenMap& s) {
  Lanes c;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) c.m[i][j] = Splat(s.toClip.m[i][j]);
  // GL's clip x, y and z add w times a factor of at most 1: twice the
  // largest term.
  for (int i = 0; i < 4; ++i) c.scale[i] = Splat(kRounding * 2 * s.scale[i]);
  c.hw = Splat(s.halfWidth);
  c.hh = Splat(s.halfHeight);
  c.xMax = Splat(s.right - s.left + 1.5f);
  c.yMax = Splat(s.bottom - s.top + 1.5f);
  c.snap = Splat(s.snap);
  return c;
}

// Pixel centres of the viewport lie on whole screen coordinates, from
// left/top to right/bottom (GL's lie half a pixel further, as the device
// shifts its clip space). A corner's box, widened by what rounding may move
// it, is kept relative to the viewport, one pixel in, and clamped half a
// pixel beyond its first and last centres: a box then holds a centre of the
// viewport exactly when it holds a whole number, and everything stays
// positive, so truncation is the floor. A corner at or behind the eye, or
// too near it to bound, gets the whole viewport (its triangles are kept).
// Four corners at a time (x, y and z of each in p); kFloats for each to out.
void Boxes(const Lanes& c, const F4 (&p)[3], float* out) {
  auto sum = [&p, &c](int j) { return p[0] * c.m[0][j] + p[1] * c.m[1][j] + p[2] * c.m[2][j] + c.m[3][j]; };
  const F4 x = sum(0), y = sum(1), z = sum(2), w = sum(3);
  // How far GL's clip coordinates may lie from these, all four alike.
  const F4 e = Magnitude(p[0]) * c.scale[0] + Magnitude(p[1]) * c.scale[1] + Magnitude(p[2]) * c.scale[2] + c.scale[3];
  // With w at least twice its own error, 1 / (w - e) is at most 2 / w.
  const F4 one = Splat(1), inv = one / w, twoInv = inv + inv, nx = x * inv, ny = y * inv;
  const F4 cx = (nx + one) * c.hw + one, cy = (one - ny) * c.hh + one;
  const F4 screen = Splat(kScreenRounding);
  const F4 mx = c.hw * e * (one + Magnitude(nx)) * twoInv + c.snap + screen * Magnitude(cx);
  const F4 my = c.hh * e * (one + Magnitude(ny)) * twoInv + c.snap + screen * Magnitude(cy);
  const F4 far = Splat(1e7f), wide = Splat(1e6f), zero = Splat(0);
  const I4 sure = (w > e + e) & (w > zero) & (Magnitude(cx) < far) & (Magnitude(cy) < far) & (mx < wide) & (my < wide);
  // Inside the view volume even with GL's rounding: GL does not clip.
  const F4 room = w - e - e;
  const I4 inside = sure & (Magnitude(x) < room) & (Magnitude(y) < room) & (z > e) & (z < room);
  const F4 low = Splat(0.5f), unsure = Splat(kUnsure);
  auto edge = [&](F4 v, F4 top, F4 otherwise) { return Select(sure, Min(Max(v, low), top), otherwise); };
  const F4 lanes[kFloats] = {-edge(cx - mx, c.xMax, low),
                             edge(cx + mx, c.xMax, c.xMax),
                             -edge(cy - my, c.yMax, low),
                             edge(cy + my, c.yMax, c.yMax),
                             cx,
                             cy,
                             Select(inside, Max(mx, my), unsure),
                             zero};
#if defined(__SSE2__)
  __m128 r[kFloats];
  for (int k = 0; k < kFloats; ++k) r[k] = lanes[k];
  _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
  _MM_TRANSPOSE4_PS(r[4], r[5], r[6], r[7]);
  for (int j = 0; j < 4; ++j) {
    _mm_storeu_ps(out + kFloats * j, r[j]);
    _mm_storeu_ps(out + kFloats * j + 4, r[4 + j]);
  }
#else
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < kFloats; ++k) out[kFloats * j + k] = lanes[k][j];
#endif
}

}  // namespace

D3DMATRIX Abs(const D3DMATRIX& a) {
  D3DMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = std::fabs(a.m[i][j]);
  return r;
}

ScreenMap MakeScreenMap(const D3DMATRIX& world, const D3DMATRIX& viewProjection, const D3DMATRIX& absViewProjection,
                        const D3DVIEWPORT7& viewport, int subpixelBits) {
  ScreenMap s;
  s.toClip = Multiply(world, viewProjection);
  const D3DMATRIX bound = Multiply(Abs(world), absViewProjection);
  for (int i = 0; i < 4; ++i)
    s.scale[i] = std::max(std::max(bound.m[i][0], bound.m[i][1]), std::max(bound.m[i][2], bound.m[i][3]));
  s.halfWidth = 0.5f * static_cast<float>(viewport.dwWidth);
  s.halfHeight = 0.5f * static_cast<float>(viewport.dwHeight);
  s.left = static_cast<float>(viewport.dwX);
  s.top = static_cast<float>(viewport.dwY);
  s.right = s.left + static_cast<float>(viewport.dwWidth) - 1;
  s.bottom = s.top + static_cast<float>(viewport.dwHeight) - 1;
  // Snapping to the sub-pixel grid moves a corner by up to half a step:
  // twice that is allowed.
  s.snap = std::ldexp(1.0f, -std::clamp(subpixelBits, 1, 16));
  return s;
}

void TrianglesReachingPixels(const ScreenMap& s, const FvfLayout& l, const BYTE* v, DWORD count, const WORD* idx,
                             DWORD icount, int cull, ReachScratch& scratch, std::vector<DWORD>& order,
                             std::vector<DWORD>& kept) {
  order.clear();
  kept.clear();
  if (count == 0) return;
  const std::size_t blocks = (static_cast<std::size_t>(count) + 3) / 4;
  if (scratch.boxes.size() < blocks * 4 * kFloats) scratch.boxes.resize(blocks * 4 * kFloats);
  float* boxes = scratch.boxes.data();
  const Lanes c = LanesOf(s);
  for (std::size_t b = 0; b < blocks; ++b) {
    // The last block repeats its last vertex.
    const BYTE* at[4];
    for (DWORD j = 0; j < 4; ++j) at[j] = v + std::min<std::size_t>(b * 4 + j, count - 1) * l.stride;
    F4 p[3];
#if defined(__SSE2__)
    if (l.stride >= 16) {
      // Vertices read whole, the four turned into x, y and z rows.
      __m128 r[4];
      for (int j = 0; j < 4; ++j) r[j] = _mm_loadu_ps(reinterpret_cast<const float*>(at[j]));
      _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
      p[0] = r[0], p[1] = r[1], p[2] = r[2];
      Boxes(c, p, boxes + b * 4 * kFloats);
      continue;
    }
#endif
    for (DWORD j = 0; j < 4; ++j) {
      float q[3];
      std::memcpy(q, at[j], sizeof q);
      p[0][j] = q[0], p[1][j] = q[1], p[2][j] = q[2];
    }
    Boxes(c, p, boxes + b * 4 * kFloats);
  }
  const float facing = static_cast<float>(cull);
  const DWORD triangles = (idx ? icount : count) / 3;
  kept.resize(static_cast<std::size_t>(triangles) * 3);
  DWORD* out = kept.data();
  for (DWORD t = 0; t < triangles; ++t) {
    const DWORD i0 = idx ? idx[3 * t] : 3 * t, i1 = idx ? idx[3 * t + 1] : 3 * t + 1,
                i2 = idx ? idx[3 * t + 2] : 3 * t + 2;
    const float* b[3] = {boxes + kFloats * static_cast<std::size_t>(i0), boxes + kFloats * static_cast<std::size_t>(i1),
                         boxes + kFloats * static_cast<std::size_t>(i2)};
    F4 e[3];
    for (int k = 0; k < 3; ++k) std::memcpy(&e[k], b[k], sizeof e[k]);
    const F4 box = Max(Max(e[0], e[1]), e[2]);
    const F4 floors = __builtin_convertvector(__builtin_convertvector(box, I4), F4);
    const bool reaches = (floors[1] + box[0] >= 0) & (floors[3] + box[2] >= 0);
    // Twice the signed area on the screen (y down): above zero when the
    // corners run clockwise. Each corner lies within m of GL's, which moves
    // the area by no more than the bound; beyond it GL culls the triangle
    // as surely as we do.
    const float ax = b[0][4], ay = b[0][5], ux = b[1][4] - ax, uy = b[1][5] - ay, vx = b[2][4] - ax, vy = b[2][5] - ay;
    const float m = std::max(std::max(b[0][6], b[1][6]), b[2][6]);
    const float area = ux * vy - vx * uy;
    const float bound = 2 * m * (std::fabs(ux) + std::fabs(uy) + std::fabs(vx) + std::fabs(vy) + 4 * m) +
                        (std::fabs(ux * vy) + std::fabs(vx * uy)) * kScreenRounding * 16;
    const bool culled = facing * area > bound;
    out[0] = i0, out[1] = i1, out[2] = i2;
    out += 3 * static_cast<int>(reaches & !culled);
  }
  kept.resize(static_cast<std::size_t>(out - kept.data()));
  // The kept triangles' vertices, numbered in the order of first use.
  constexpr DWORD kNone = ~0u;
  scratch.number.assign(count, kNone);
  for (DWORD& i : kept) {
    DWORD& n = scratch.number[i];
    if (n == kNone) {
      n = static_cast<DWORD>(order.size());
      order.push_back(i);
    }
    i = n;
  }
}

}  // namespace plat::gldev
