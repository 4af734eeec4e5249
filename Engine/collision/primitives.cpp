// The geometric primitives of the queries: a ray against a triangle and its
// plane, a segment against a box, a triangle against a box.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "Engine/collision/collision.h"

namespace {
// Finds hits of lines, boxes and triangles by solving for the factor t that carries the origin
// along dir to a surface, so t is counted in lengths of dir and 1 is its far end. CollideWithPlane
// supplies t and the triangle coordinates u and v, and its callers decide which range counts as a
// hit. The box against triangle test is built from the two segment tests, run once each way round.
// Nothing is kept between calls, so no order of calls is needed.
inline float Dot(const __3DCOORD& a, const __3DCOORD& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline __3DCOORD Cross(const __3DCOORD& a, const __3DCOORD& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline __3DCOORD Sub(const __3DCOORD& a, const __3DCOORD& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// An unresolved face has no vertices and can be hit by nothing.
inline bool Usable(const FACE* f) { return f && f->v[0] && f->v[1] && f->v[2]; }
}  // namespace

// One-sided: dir must run against face->normal, so a line coming from behind misses. t may be
// negative or above 1 and u, v may lie off the triangle; the caller has to test them. The outputs
// are written only on success, and each may be null. From (0, 1, 0) along (0, -2, 0) to a face in
// the plane y = 0 with normal (0, 1, 0), den is 2 and t is 0.5, so the hit has y = 1 - 0.5 * 2 =
// 0.
bool CollideWithPlane(const __3DCOORD* o, const __3DCOORD* dir, FACE* face, float* t, float* u, float* v,
                      __3DCOORD* hit) {
  if (!Usable(face)) return false;
  float den = -Dot(face->normal, *dir);
  // Also false for NaN: the comparison fails and the test below does not.
  if (!(den >= 0.001f)) return false;
  __3DCOORD s = Sub(*o, *face->v[0]);
  float tt = Dot(face->normal, s) / den;
  __3DCOORD w = Cross(s, *dir);
  if (t) *t = tt;
  // u and v are shares along e1 and e2 only while face->normal is their cross product at full
  // length. Scaling that normal would leave t right but throw u and v off.
  if (u) *u = Dot(w, face->e2) / den;
  if (v) *v = -Dot(w, face->e1) / den;
  if (hit) *hit = {o->x + tt * dir->x, o->y + tt * dir->y, o->z + tt * dir->z};
  return true;
}

int IsLineCollideFace(__3DCOORD* o, __3DCOORD* dir, FACE* face) {
  float t, u, v;
  if (!CollideWithPlane(o, dir, face, &t, &u, &v, nullptr)) return 0;
  return t >= 0 && t <= 1 && IsOnTriangle(u, v) ? 1 : 0;
}

bool CheckIntersection(FACE* face, __3DCOORD* o, __3DCOORD* dir, bool frontOnly) {
  if (!Usable(face)) return false;
  float den = -Dot(face->normal, *dir);
  // With frontOnly false a line from behind gives a negative den. t, u and v are divided by that
  // signed value, so the same range tests hold for both sides.
  if (frontOnly ? !(den >= 0.001f) : !(std::fabs(den) >= 0.001f)) return false;
  __3DCOORD s = Sub(*o, *face->v[0]);
  float t = Dot(face->normal, s) / den;
  __3DCOORD w = Cross(s, *dir);
  float u = Dot(w, face->e2) / den;
  float v = -Dot(w, face->e1) / den;
  return IsOnTriangle(u, v) && t >= 0 && t <= 1;
}

// Each axis gives the span of t in which the line is inside that pair of box sides; the common
// part of the spans must overlap 0 to 1. A segment wholly inside counts: for a box from -1 to 1,
// origin 0 and dir (0.5, 0, 0), the x span is -2 to 2.
bool CheckIntersection(_BOUNDBOX* box, __3DCOORD* o, __3DCOORD* dir) {
  const float c[3] = {(box->minx + box->maxx) * 0.5f, (box->miny + box->maxy) * 0.5f, (box->minz + box->maxz) * 0.5f};
  const float h[3] = {(box->maxx - box->minx) * 0.5f, (box->maxy - box->miny) * 0.5f, (box->maxz - box->minz) * 0.5f};
  const float p[3] = {o->x, o->y, o->z};
  const float d[3] = {dir->x, dir->y, dir->z};
  float tmin = -COLLISION_FAR, tmax = COLLISION_FAR;
  for (int i = 0; i < 3; ++i) {
    float rel = p[i] - c[i];
    // A component under 0.001 counts as parallel, which avoids dividing by almost nothing; the
    // origin must then lie between the two sides. A NaN component also lands here.
    if (!(std::fabs(d[i]) >= 0.001f)) {
      if (!(std::fabs(rel) <= h[i])) return false;
      continue;
    }
    float a = (h[i] - rel) / d[i];
    float b = (-rel - h[i]) / d[i];
    if (a > b) std::swap(a, b);
    if (a > tmin) tmin = a;
    if (b < tmax) tmax = b;
  }
  return !(tmin > 1 || tmax < 0 || tmin > tmax);
}

bool CheckIntersection(_BOUNDBOX* box, FACE* face) {
  if (!Usable(face)) return false;
  __3DCOORD p0 = *face->v[0];
  __3DCOORD e1 = face->e1, e2 = face->e2;
  __3DCOORD p2 = *face->v[2];
  __3DCOORD e3 = Sub(*face->v[1], p2);
  if (CheckIntersection(box, &p0, &e1) || CheckIntersection(box, &p0, &e2) || CheckIntersection(box, &p2, &e3))
    return true;
  // If no edge of the triangle meets the box, the triangle can only cut it with its inside, and a
  // plane through a box crosses at least one of the four diagonals. Their direction is arbitrary,
  // so both sides of the face count.
  const __3DCOORD from[4] = {{box->minx, box->miny, box->minz},
                             {box->minx, box->maxy, box->minz},
                             {box->minx, box->maxy, box->maxz},
                             {box->minx, box->miny, box->maxz}};
  const __3DCOORD to[4] = {{box->maxx, box->maxy, box->maxz},
                           {box->maxx, box->miny, box->maxz},
                           {box->maxx, box->miny, box->minz},
                           {box->maxx, box->maxy, box->minz}};
  for (int i = 0; i < 4; ++i) {
    __3DCOORD o = from[i];
    __3DCOORD d = Sub(to[i], from[i]);
    if (CheckIntersection(face, &o, &d, false)) return true;
  }
  return false;
}

namespace {
float LinePlane(const __3DCOORD& p, const __3DCOORD& dir, const __3DCOORD& n, float d, __3DCOORD* out) {
  float den = Dot(n, dir);
  // Solves n . (p + s * dir) = d. A negative s is a valid answer, a plane behind p. A parallel
  // line or an overflowing quotient gives COLLISION_FAR, with out set to p.
  float s = den != 0 ? (d - Dot(n, p)) / den : COLLISION_FAR;
  if (!std::isfinite(s) || den == 0) {
    if (out) *out = p;
    return COLLISION_FAR;
  }
  if (out) *out = {p.x + s * dir.x, p.y + s * dir.y, p.z + s * dir.z};
  return s;
}
}  // namespace

float GetLinePlaneIntersection(const __3DCOORD* p, const __3DCOORD* dir, FACE* face, __3DCOORD* out) {
  return LinePlane(*p, *dir, {face->nx, face->ny, face->nz}, face->d, out);
}

float GetLinePlaneIntersection(__3DCOORD* p, __3DCOORD* dir, PLANE_EQUATION* plane, __3DCOORD* out) {
  return LinePlane(*p, *dir, {plane->x, plane->y, plane->z}, plane->d, out);
}

float GetCollideLineBoundBoxPosition(const __3DCOORD* o, const __3DCOORD* dir, _BOUNDBOX* box, BOUNDBOX_FACE* face) {
  const float p[3] = {o->x, o->y, o->z};
  const float d[3] = {dir->x, dir->y, dir->z};
  const float lo[3] = {box->minx, box->miny, box->minz};
  const float hi[3] = {box->maxx, box->maxy, box->maxz};
  float best = COLLISION_FAR;
  BOUNDBOX_FACE bestFace = BBF_NONE;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    // Only the side facing the ray is tried on each axis, so a ray that starts inside the box gets
    // BBF_NONE and COLLISION_FAR.
    float plane = d[i] > 0 ? lo[i] : hi[i];
    float s = (plane - p[i]) / d[i];
    if (!(s > 0 && s < COLLISION_FAR && s < best)) continue;
    int j = (i + 1) % 3, k = (i + 2) % 3;
    float a = p[j] + s * d[j], b = p[k] + s * d[k];
    if (a < lo[j] || a > hi[j] || b < lo[k] || b > hi[k]) continue;
    best = s;
    // Each axis owns two values, low side first: a ray going up y (i = 1) enters by 3, one going
    // down by 4.
    bestFace = static_cast<BOUNDBOX_FACE>(i * 2 + (d[i] > 0 ? 1 : 2));
  }
  if (face) *face = bestFace;
  return best;
}

int IsCollideLineBoundBox(__3DCOORD* o, __3DCOORD* dir, _BOUNDBOX* box) {
  const float p[3] = {o->x, o->y, o->z};
  const float d[3] = {dir->x, dir->y, dir->z};
  const float lo[3] = {box->minx, box->miny, box->minz};
  const float hi[3] = {box->maxx, box->maxy, box->maxz};
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    // Both sides are tried, so a ray starting inside hits on its way out. s has no upper limit:
    // dir is a direction here, not a segment.
    for (float plane : {lo[i], hi[i]}) {
      float s = (plane - p[i]) / d[i];
      if (!(s > 0)) continue;
      int j = (i + 1) % 3, k = (i + 2) % 3;
      float a = p[j] + s * d[j], b = p[k] + s * d[k];
      if (a >= lo[j] && a <= hi[j] && b >= lo[k] && b <= hi[k]) return 1;
    }
  }
  return 0;
}

// Cuts the box edges with the face's plane. With highest null one cut point is enough, so the
// answer concerns the whole plane and not the triangle's outline.
int IsBoundBoxCollideFace(FACE* face, _BOUNDBOX* box, float* highest, _AABB_COLLISION*) {
  if (!face) return 0;
  const float n[3] = {face->nx, face->ny, face->nz};
  const float lo[3] = {box->minx, box->miny, box->minz};
  const float hi[3] = {box->maxx, box->maxy, box->maxz};
  __3DCOORD points[12];
  int found = 0;
  // Edges parallel to x, then y, then z, at the four pairs of the other two.
  for (int axis = 0; axis < 3; ++axis) {
    if (n[axis] == 0) continue;  // parallel to the plane
    int j = axis == 0 ? 1 : 0, k = axis == 2 ? 1 : 2;
    const float js[2] = {lo[j], hi[j]}, ks[2] = {lo[k], hi[k]};
    for (float a : js) {
      for (float b : ks) {
        // Solves the plane equation for the free coordinate. For the plane y = 2 and a box with y
        // from 0 to 5, only the four y edges count and each gives 2. Three axes with four edges
        // each can at most fill points.
        float x = (face->d - n[j] * a - n[k] * b) / n[axis];
        if (!(x >= lo[axis] && x <= hi[axis])) continue;
        float c[3];
        c[axis] = x;
        c[j] = a;
        c[k] = b;
        points[found++] = {c[0], c[1], c[2]};
      }
    }
  }
  if (found == 0) return 0;
  if (highest) {
    const __3DCOORD origin = {0, 0, 0};
    for (int i = 0; i < found; ++i) {
      float t, u, v;
      if (CollideWithPlane(&origin, &points[i], face, &t, &u, &v, nullptr) && t >= 0 && t <= 1 && IsOnTriangle(u, v))
        return 1;
    }
    float top = points[0].y;
    for (int i = 1; i < found; ++i)
      if (points[i].y > top) top = points[i].y;
    *highest = top;
  }
  return 1;
}
