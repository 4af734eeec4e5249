// Volume ribbons: camera-facing strips through a path of points, built in
// screen space from the projected points.
#include <cmath>

#include "Engine/particle/particle.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/sprite/spritedevice.h"
#include "Engine/texture/texture.h"
#include "platform/graphics/gldevice.h"

// The three arrays are shared scratch: each MakeVolumeParticle call overwrites them, so a ribbon
// has to be drawn before the next one is built.
V3DTLVERTEX VPovertex[VOLUME_PATH_LIMIT];
V3DTLVERTEX VPVertex[VOLUME_PATH_LIMIT * 4 + 4];
WORD VPIndex[VOLUME_PATH_LIMIT * 6 + 6];

namespace {

constexpr STACK_TYPE kVolumeRibbon = 0x2004;

// Shifts p by x and y in screen space while keeping its depth and rhw, so widening the strip never
// changes how it is depth-tested.
V3DTLVERTEX At(const V3DTLVERTEX& p, float x, float y, DWORD colour, float u, float v) {
  return {p.sx + x, p.sy + y, p.sz, p.rhw, colour, 0, u, v};
}

}  // namespace

// Each segment gets its own four vertices, and a cap of two is added at either end: 3 points give
// 2 + 4 + 4 + 2 = 12 vertices and 6 + 12 + 6 = 24 indices.
int MakeVolumeParticle(float width, V3DTLVERTEX* points, int count, float) {
  if (count < 2 || !points) return 0;
  if (count > VOLUME_PATH_LIMIT) count = VOLUME_PATH_LIMIT;
  for (int i = 0; i < count; ++i) {
    __3DCOORD p = {points[i].sx, points[i].sy, points[i].sz};
    TransformSingleVertex(&p);
    // The result comes back through the shared pointer pOvertex, so it is copied before the next
    // point is transformed.
    VPovertex[i] = *pOvertex;
  }
  const float W = float(viewport.dwWidth), H = float(viewport.dwHeight);
  // Point k gets u = (k + 1) / (count + 1), which leaves 0 and 1 to the caps: 3 points sit at
  // 0.25, 0.5 and 0.75.
  const float last = float(count + 1);
  int v = 0;
  // Declared outside the loop because the end cap reuses the direction of the last segment.
  float dx = 0, dy = 0;
  for (int k = 0; k + 1 < count; ++k) {
    const V3DTLVERTEX& p = VPovertex[k];
    const V3DTLVERTEX& q = VPovertex[k + 1];
    dx = q.sx - p.sx, dy = q.sy - p.sy;
    float L = std::sqrt(dx * dx + dy * dy);
    // Two points on one spot of the screen give that segment no width.
    if (L > 0) {
      // Scales the unit direction; rhw then shrinks it with distance. With W = 800, width = 2 and
      // a level segment, dx is 400, so at rhw 0.01 the edges lie 4 pixels above and below the
      // point.
      dx = dx * W * width / (4 * L);
      dy = dy * H * width / (4 * L);
    } else {
      dx = dy = 0;
    }
    const float rp = p.rhw, rq = q.rhw;
    if (k == 0) {
      VPVertex[v++] = At(p, -dx * rp - dy * rp, -dy * rp + dx * rp, points[0].color, 0, 0);
      VPVertex[v++] = At(p, -dx * rp + dy * rp, -dy * rp - dx * rp, points[0].color, 0, 1);
    }
    int start = v;
    VPVertex[v++] = At(p, -dy * rp, dx * rp, points[k].color, (k + 1) / last, 0);
    VPVertex[v++] = At(p, dy * rp, -dx * rp, points[k].color, (k + 1) / last, 1);
    VPVertex[v++] = At(q, -dy * rq, dx * rq, points[k + 1].color, (k + 2) / last, 0);
    VPVertex[v++] = At(q, dy * rq, -dx * rq, points[k + 1].color, (k + 2) / last, 1);
    if (k > 0) {
      // Close the joint: this segment's start and the last one's end meet.
      for (int side = 0; side < 2; ++side) {
        V3DTLVERTEX& a = VPVertex[start + side];
        V3DTLVERTEX& b = VPVertex[start - 2 + side];
        float mx = (a.sx + b.sx) * 0.5f, my = (a.sy + b.sy) * 0.5f;
        a.sx = b.sx = mx;
        a.sy = b.sy = my;
      }
    }
  }
  const V3DTLVERTEX& e = VPovertex[count - 1];
  const float re = e.rhw;
  VPVertex[v++] = At(e, dx * re - dy * re, dy * re + dx * re, points[count - 1].color, 1, 0);
  VPVertex[v++] = At(e, dx * re + dy * re, dy * re - dx * re, points[count - 1].color, 1, 1);

  int n = 0;
  VPIndex[n++] = 0, VPIndex[n++] = 1, VPIndex[n++] = 2;
  VPIndex[n++] = 2, VPIndex[n++] = 1, VPIndex[n++] = 3;
  for (int k = 0; k + 1 < count; ++k) {
    WORD i = WORD(2 + 4 * k);
    VPIndex[n++] = i, VPIndex[n++] = WORD(i + 1), VPIndex[n++] = WORD(i + 2);
    VPIndex[n++] = WORD(i + 1), VPIndex[n++] = WORD(i + 3), VPIndex[n++] = WORD(i + 2);
  }
  // The end cap's quad starts from the last segment's far edge, the two vertices just before cap.
  WORD cap = WORD(v - 2);
  VPIndex[n++] = WORD(cap - 2), VPIndex[n++] = WORD(cap - 1), VPIndex[n++] = cap;
  VPIndex[n++] = cap, VPIndex[n++] = WORD(cap - 1), VPIndex[n++] = WORD(cap + 1);
  return count;
}

void ShowVolumeParticle(__2DTEXTURE* texture, V3DTLVERTEX* points, int count) {
  if (!texture || !points || count < 2) return;
  __3DCOORD first = {points[0].sx, points[0].sy, points[0].sz};
  TransformSingleVertex(&first);
  // The whole ribbon is sorted by the depth of its first point alone; the guard avoids dividing by
  // a zero rhw.
  float depth = pOvertex->rhw != 0 ? 1.0f / pOvertex->rhw : 0.0f;
  NewAlphaStack(depth, kVolumeRibbon, reinterpret_cast<std::uintptr_t>(new __2DTEXTURE(*texture)),
                reinterpret_cast<std::uintptr_t>(points), std::uintptr_t(count), 0, 0);
}

void FlushVolumeParticle(__2DTEXTURE* texture, V3DTLVERTEX* points, int count) {
  if (!texture) return;
  // Geometry is built only now, from the points as they stand at drawing time, with the texture's
  // height as ribbon width.
  int n = MakeVolumeParticle(texture->height, points, count, texture->alpha);
  if (n < 2 || !lpD3Ddevice7) return;
  SetBlendFactors(texture->srcBlend, texture->dstBlend);
  SetTexture(texture->texture, 0);
  // Only the 4 n vertices the ribbon was built with are drawn.
  lpD3Ddevice7->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, VPVertex, DWORD(n * 4), VPIndex,
                                     DWORD(n * 6 + 6), 0);
}
