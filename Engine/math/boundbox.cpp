/*
 * Answers distance, containment and overlap questions about axis-aligned boxes by treating each
 * axis separately and then combining the three results. The functions keep no state and leave the
 * boxes unchanged. GetBoundBoxDistance can reach fastsqrt, so build_sqrt_table must have run
 * before it is called.
 */
#include "Engine/math/boundbox.h"

#include "Engine/math/floathelp.h"

namespace {

// How far v lies outside [lo, hi]; 0 inside or on a bound.
float Outside(float v, float lo, float hi) {
  if (v < lo) return lo - v;
  if (v > hi) return v - hi;
  return 0.0f;
}

// p minus the nearer bound: the min when p lies below the middle of the range.
float FromNearerBound(float v, float lo, float hi) { return v < (lo + hi) * 0.5f ? v - lo : v - hi; }

}  // namespace

float GetBoundBoxDistance(const _BOUNDBOX* box, const __3DCOORD* p) {
  float dx = Outside(p->x, box->minx, box->maxx);
  float dy = Outside(p->y, box->miny, box->maxy);
  float dz = Outside(p->z, box->minz, box->maxz);
  int axes = (dx != 0.0f) + (dy != 0.0f) + (dz != 0.0f);
  if (axes == 0) return 0.0f;
  // Two of the terms are 0, so the sum is the exact distance and avoids the table's rounding.
  if (axes == 1) return dx + dy + dz;
  return fastsqrt(dx * dx + dy * dy + dz * dz);
}

float GetBoundBoxProjectionDistance(const _BOUNDBOX* box, const __3DCOORD* p, const __3DCOORD* dir) {
  float rx = FromNearerBound(p->x, box->minx, box->maxx);
  float ry = FromNearerBound(p->y, box->miny, box->maxy);
  float rz = FromNearerBound(p->z, box->minz, box->maxz);
  return rx * dir->x + ry * dir->y + rz * dir->z;
}

void GetBoundBoxVertex(const _BOUNDBOX* box, const __3DCOORD* dir, __3DCOORD* out) {
  // The copy lets out be the same vector as dir.
  __3DCOORD d = *dir;
  out->x = d.x >= 0.0f ? box->minx : box->maxx;
  out->y = d.y >= 0.0f ? box->miny : box->maxy;
  out->z = d.z >= 0.0f ? box->minz : box->maxz;
}

int IsInBoundBox(const __3DCOORD* p, const _BOUNDBOX* box) {
  return p->x >= box->minx && p->x <= box->maxx && p->y >= box->miny && p->y <= box->maxy && p->z >= box->minz &&
         p->z <= box->maxz;
}

int IsInBoundBox(const _BOUNDBOX* a, const _BOUNDBOX* b) {
  return a->minx >= b->minx && a->maxx <= b->maxx && a->miny >= b->miny && a->maxy <= b->maxy && a->minz >= b->minz &&
         a->maxz <= b->maxz;
}

int IsCollideBoundBox(const _BOUNDBOX* a, const _BOUNDBOX* b) {
  // One separated axis is enough to rule out an overlap.
  if (a->minx > b->maxx || a->maxx < b->minx) return 0;
  if (a->miny > b->maxy || a->maxy < b->miny) return 0;
  if (a->minz > b->maxz || a->maxz < b->minz) return 0;
  return 1;
}
