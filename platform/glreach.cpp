// Triangles that can leave a fragment (see glreach.h).
#include "platform/glreach.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat::gldev {

namespace {

// GL rounds every product of the transforms and the sum of each clip
// coordinate; with our own rounding the two results differ by far less than
// this share of the sum of the absolute terms (about 2^-19 at most).
constexpr float kRounding = 1.0f / 65536;
// Pixels a corner may move besides: GL's viewport transform and its snapping
// to 1/256 pixel (at most 1/512), with room to spare.
constexpr float kSnap = 1.0f / 32;

}  // namespace

D3DMATRIX Abs(const D3DMATRIX& a) {
  D3DMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = std::fabs(a.m[i][j]);
  return r;
}

ScreenMap MakeScreenMap(const D3DMATRIX& world, const D3DMATRIX& viewProjection, const D3DMATRIX& absViewProjection,
                        const D3DVIEWPORT7& viewport) {
  ScreenMap s;
  s.toClip = Multiply(world, viewProjection);
  D3DMATRIX bound = Multiply(Abs(world), absViewProjection);
  for (int i = 0; i < 4; ++i) {
    s.scale[i][0] = bound.m[i][0];
    s.scale[i][1] = bound.m[i][1];
    s.scale[i][2] = bound.m[i][3];
  }
  s.halfWidth = 0.5f * static_cast<float>(viewport.dwWidth);
  s.halfHeight = 0.5f * static_cast<float>(viewport.dwHeight);
  s.left = static_cast<float>(viewport.dwX);
  s.top = static_cast<float>(viewport.dwY);
  s.right = s.left + static_cast<float>(viewport.dwWidth) - 1;
  s.bottom = s.top + static_cast<float>(viewport.dwHeight) - 1;
  return s;
}

namespace {

// Pixel centres of the viewport lie on whole screen coordinates, from
// left/top to right/bottom (GL's lie half a pixel further, as the device
// shifts its clip space). A corner's box, widened by what rounding may move
// it, is kept relative to the viewport, one pixel in, and clamped half a
// pixel beyond its first and last centres: a box then holds a centre of the
// viewport exactly when it holds a whole number, and everything stays
// positive, so truncation is the floor. A corner at or behind the eye, or
// too near it to bound, gets the whole viewport (its triangles are kept).
// Four corners at a time; out gets each one's box as (-left, right, -top,
// bottom), so that the largest of each gives the box of a triangle.
#if defined(__SSE2__)
// The map's numbers, each in all four lanes.
struct Lanes {
  __m128 m[4][3], k[4][3];
  __m128 hw, hh, xMax, yMax;
};

Lanes LanesOf(const ScreenMap& s) {
  Lanes c;
  for (int i = 0; i < 4; ++i) {
    c.m[i][0] = _mm_set1_ps(s.toClip.m[i][0]);
    c.m[i][1] = _mm_set1_ps(s.toClip.m[i][1]);
    c.m[i][2] = _mm_set1_ps(s.toClip.m[i][3]);
    for (int j = 0; j < 3; ++j) c.k[i][j] = _mm_set1_ps(s.scale[i][j]);
  }
  c.hw = _mm_set1_ps(s.halfWidth);
  c.hh = _mm_set1_ps(s.halfHeight);
  c.xMax = _mm_set1_ps(s.right - s.left + 1.5f);
  c.yMax = _mm_set1_ps(s.bottom - s.top + 1.5f);
  return c;
}

void Boxes(const Lanes& c, __m128 px, __m128 py, __m128 pz, float out[16]) {
  auto sum = [&](const __m128(&r)[4][3], __m128 a, __m128 b, __m128 d, int j) {
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(a, r[0][j]), _mm_mul_ps(b, r[1][j])), _mm_mul_ps(d, r[2][j])),
                      r[3][j]);
  };
  const __m128 sign = _mm_set1_ps(-0.0f);
  const __m128 ax = _mm_andnot_ps(sign, px), ay = _mm_andnot_ps(sign, py), az = _mm_andnot_ps(sign, pz);
  const __m128 x = sum(c.m, px, py, pz, 0), y = sum(c.m, px, py, pz, 1), w = sum(c.m, px, py, pz, 2);
  const __m128 sw = sum(c.k, ax, ay, az, 2), rounding = _mm_set1_ps(kRounding);
  // GL's clip x and y add w over the viewport's size: their terms too.
  const __m128 ex = _mm_mul_ps(rounding, _mm_add_ps(sum(c.k, ax, ay, az, 0), sw));
  const __m128 ey = _mm_mul_ps(rounding, _mm_add_ps(sum(c.k, ax, ay, az, 1), sw));
  const __m128 ew = _mm_mul_ps(rounding, sw);
  // With w at least twice its own error, 1 / (w - ew) is at most 2 / w.
  const __m128 one = _mm_set1_ps(1), inv = _mm_div_ps(one, w);
  const __m128 nx = _mm_mul_ps(x, inv), ny = _mm_mul_ps(y, inv), twoInv = _mm_add_ps(inv, inv);
  const __m128 cx = _mm_add_ps(_mm_mul_ps(_mm_add_ps(nx, one), c.hw), one);
  const __m128 cy = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, ny), c.hh), one);
  const __m128 snap = _mm_set1_ps(kSnap);
  const __m128 mx =
      _mm_add_ps(_mm_mul_ps(_mm_mul_ps(c.hw, _mm_add_ps(ex, _mm_mul_ps(_mm_andnot_ps(sign, nx), ew))), twoInv), snap);
  const __m128 my =
      _mm_add_ps(_mm_mul_ps(_mm_mul_ps(c.hh, _mm_add_ps(ey, _mm_mul_ps(_mm_andnot_ps(sign, ny), ew))), twoInv), snap);
  const __m128 far = _mm_set1_ps(1e7f), wide = _mm_set1_ps(1e6f);
  __m128 sure = _mm_and_ps(_mm_cmpgt_ps(w, _mm_add_ps(ew, ew)), _mm_cmpgt_ps(w, _mm_setzero_ps()));
  sure = _mm_and_ps(sure,
                    _mm_and_ps(_mm_cmplt_ps(_mm_andnot_ps(sign, cx), far), _mm_cmplt_ps(_mm_andnot_ps(sign, cy), far)));
  sure = _mm_and_ps(sure, _mm_and_ps(_mm_cmplt_ps(mx, wide), _mm_cmplt_ps(my, wide)));
  const __m128 low = _mm_set1_ps(0.5f);
  auto edge = [&](__m128 e, __m128 top, __m128 otherwise) {
    e = _mm_min_ps(_mm_max_ps(e, low), top);
    return _mm_or_ps(_mm_and_ps(sure, e), _mm_andnot_ps(sure, otherwise));
  };
  __m128 left = _mm_xor_ps(sign, edge(_mm_sub_ps(cx, mx), c.xMax, low));
  __m128 right = edge(_mm_add_ps(cx, mx), c.xMax, c.xMax);
  __m128 top = _mm_xor_ps(sign, edge(_mm_sub_ps(cy, my), c.yMax, low));
  __m128 bottom = edge(_mm_add_ps(cy, my), c.yMax, c.yMax);
  _MM_TRANSPOSE4_PS(left, right, top, bottom);
  _mm_storeu_ps(out, left);
  _mm_storeu_ps(out + 4, right);
  _mm_storeu_ps(out + 8, top);
  _mm_storeu_ps(out + 12, bottom);
}

void AllBoxes(const ScreenMap& s, const FvfLayout& l, const BYTE* v, DWORD count, float* boxes) {
  const Lanes c = LanesOf(s);
  for (DWORD first = 0; first < count; first += 4, boxes += 16) {
    // The last block repeats its last vertex. A vertex of 16 bytes or more
    // is read whole and the four turned into x, y and z rows.
    const BYTE* p[4];
    for (DWORD j = 0; j < 4; ++j) p[j] = v + static_cast<std::size_t>(std::min(first + j, count - 1)) * l.stride;
    __m128 r0, r1, r2, r3;
    if (l.stride >= 16) {
      r0 = _mm_loadu_ps(reinterpret_cast<const float*>(p[0]));
      r1 = _mm_loadu_ps(reinterpret_cast<const float*>(p[1]));
      r2 = _mm_loadu_ps(reinterpret_cast<const float*>(p[2]));
      r3 = _mm_loadu_ps(reinterpret_cast<const float*>(p[3]));
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    } else {
      float q[4][3];
      for (int j = 0; j < 4; ++j) std::memcpy(q[j], p[j], sizeof q[j]);
      r0 = _mm_setr_ps(q[0][0], q[1][0], q[2][0], q[3][0]);
      r1 = _mm_setr_ps(q[0][1], q[1][1], q[2][1], q[3][1]);
      r2 = _mm_setr_ps(q[0][2], q[1][2], q[2][2], q[3][2]);
    }
    Boxes(c, r0, r1, r2, boxes);
  }
}
#else
void Boxes(const ScreenMap& s, const float p[3][4], float out[16]) {
  const auto& m = s.toClip;
  const auto& k = s.scale;
  const float xMax = s.right - s.left + 1.5f, yMax = s.bottom - s.top + 1.5f;
  for (int j = 0; j < 4; ++j) {
    const float px = p[0][j], py = p[1][j], pz = p[2][j];
    const float x = px * m._11 + py * m._21 + pz * m._31 + m._41;
    const float y = px * m._12 + py * m._22 + pz * m._32 + m._42;
    const float w = px * m._14 + py * m._24 + pz * m._34 + m._44;
    const float ax = std::fabs(px), ay = std::fabs(py), az = std::fabs(pz);
    const float sw = ax * k[0][2] + ay * k[1][2] + az * k[2][2] + k[3][2];
    const float ex = kRounding * (ax * k[0][0] + ay * k[1][0] + az * k[2][0] + k[3][0] + sw);
    const float ey = kRounding * (ax * k[0][1] + ay * k[1][1] + az * k[2][1] + k[3][1] + sw);
    const float ew = kRounding * sw;
    const float inv = 1.0f / w, nx = x * inv, ny = y * inv;
    const float cx = (nx + 1) * s.halfWidth + 1, cy = (1 - ny) * s.halfHeight + 1;
    const float mx = s.halfWidth * (ex + std::fabs(nx) * ew) * (inv + inv) + kSnap;
    const float my = s.halfHeight * (ey + std::fabs(ny) * ew) * (inv + inv) + kSnap;
    const bool sure = w > ew + ew && w > 0 && std::fabs(cx) < 1e7f && std::fabs(cy) < 1e7f && mx < 1e6f && my < 1e6f;
    out[4 * j] = -(sure ? std::min(std::max(cx - mx, 0.5f), xMax) : 0.5f);
    out[4 * j + 1] = sure ? std::min(std::max(cx + mx, 0.5f), xMax) : xMax;
    out[4 * j + 2] = -(sure ? std::min(std::max(cy - my, 0.5f), yMax) : 0.5f);
    out[4 * j + 3] = sure ? std::min(std::max(cy + my, 0.5f), yMax) : yMax;
  }
}

void AllBoxes(const ScreenMap& s, const FvfLayout& l, const BYTE* v, DWORD count, float* boxes) {
  for (DWORD first = 0; first < count; first += 4, boxes += 16) {
    float p[3][4];
    for (DWORD j = 0; j < 4; ++j) {
      // The last block repeats its last vertex.
      float q[3];
      std::memcpy(q, v + static_cast<std::size_t>(std::min(first + j, count - 1)) * l.stride, sizeof q);
      p[0][j] = q[0], p[1][j] = q[1], p[2][j] = q[2];
    }
    Boxes(s, p, boxes);
  }
}
#endif

}  // namespace

void TrianglesReachingPixels(const ScreenMap& s, const FvfLayout& l, const BYTE* v, DWORD count, const WORD* idx,
                             DWORD icount, ReachScratch& scratch, std::vector<DWORD>& order, std::vector<DWORD>& kept) {
  const std::size_t blocks = (static_cast<std::size_t>(count) + 3) / 4;
  if (scratch.boxes.size() < blocks * 16) scratch.boxes.resize(blocks * 16);
  float* boxes = scratch.boxes.data();
  AllBoxes(s, l, v, count, boxes);
  const DWORD triangles = (idx ? icount : count) / 3;
  kept.resize(static_cast<std::size_t>(triangles) * 3);
  DWORD* out = kept.data();
  for (DWORD t = 0; t < triangles; ++t) {
    const DWORD i0 = idx ? idx[3 * t] : 3 * t, i1 = idx ? idx[3 * t + 1] : 3 * t + 1,
                i2 = idx ? idx[3 * t + 2] : 3 * t + 2;
#if defined(__SSE2__)
    const __m128 box = _mm_max_ps(_mm_max_ps(_mm_loadu_ps(boxes + 4 * static_cast<std::size_t>(i0)),
                                             _mm_loadu_ps(boxes + 4 * static_cast<std::size_t>(i1))),
                                  _mm_loadu_ps(boxes + 4 * static_cast<std::size_t>(i2)));
    // floor(right) - left and floor(bottom) - top in lanes 1 and 3.
    const __m128 floors = _mm_cvtepi32_ps(_mm_cvttps_epi32(box));
    const __m128 gap = _mm_add_ps(floors, _mm_shuffle_ps(box, box, _MM_SHUFFLE(2, 2, 0, 0)));
    const bool reaches = (_mm_movemask_ps(_mm_cmpge_ps(gap, _mm_setzero_ps())) & 0xA) == 0xA;
#else
    const float* b[3] = {boxes + 4 * static_cast<std::size_t>(i0), boxes + 4 * static_cast<std::size_t>(i1),
                         boxes + 4 * static_cast<std::size_t>(i2)};
    float e[4];
    for (int k = 0; k < 4; ++k) e[k] = std::max(std::max(b[0][k], b[1][k]), b[2][k]);
    const bool reaches =
        static_cast<float>(static_cast<int>(e[1])) >= -e[0] && static_cast<float>(static_cast<int>(e[3])) >= -e[2];
#endif
    out[0] = i0, out[1] = i1, out[2] = i2;
    out += reaches ? 3 : 0;
  }
  kept.resize(static_cast<std::size_t>(out - kept.data()));
  // The kept triangles' vertices, numbered in the order of first use.
  constexpr DWORD kNone = ~0u;
  scratch.number.assign(count, kNone);
  order.clear();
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
