// Building decal polygons: the decal square clipped to one triangle in a
// single walk over the triangle's edges.
#include "Engine/decal/decal.h"

#include <cmath>
#include <limits>

#include "Engine/math/floathelp.h"
#include "Engine/object/object.h"

namespace {

inline float Dot(const __3DCOORD& a, const __3DCOORD& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline __3DCOORD Cross(const __3DCOORD& a, const __3DCOORD& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A vector of length 0.001 or less is left unchanged and refused, so each caller supplies its own
// fallback.
bool Normalize(__3DCOORD* v) {
  float len = std::sqrt(Dot(*v, *v));
  if (len <= 0.001f) return false;
  v->x /= len, v->y /= len, v->z /= len;
  return true;
}

// Square corners and sides in decal coordinates (s, t).
constexpr float kCorner[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
constexpr float kTol = 0.001f;

// A side's number is the index of the corner that ends it when the square is walked in kCorner
// order: t = 0.5 is 1, s = 0.5 is 2, t = -0.5 is 3, and s = -0.5 is 0. A point on a corner takes
// the number of its t side, which is tested first.
int SideOf(float s, float t) {
  if (std::fabs(t - 0.5f) <= kTol) return 1;
  if (std::fabs(t + 0.5f) <= kTol) return 3;
  if (std::fabs(s - 0.5f) <= kTol) return 2;
  return 0;
}

// Collects the polygon and writes it in the chosen form.
struct Writer {
  __3DCOORD H, U, V, n;
  float w, h;
  V3DVERTEX* out;
  DWORD form;
  int corners = 0;
  DWORD written = 0;
  V3DVERTEX first{}, previous{};

  V3DVERTEX Make(float s, float t, float tu, float tv) const {
    V3DVERTEX v = {};
    float a = t * h, b = s * w;
    v.x = H.x + a * U.x + b * V.x + 0.01f * n.x;
    v.y = H.y + a * U.y + b * V.y + 0.01f * n.y;
    v.z = H.z + a * U.z + b * V.z + 0.01f * n.z;
    v.tu = tu;
    v.tv = tv;
    return v;
  }
  void Put(const V3DVERTEX& v) {
    out[written].x = v.x, out[written].y = v.y, out[written].z = v.z;
    out[written].tu = v.tu, out[written].tv = v.tv;
    ++written;
  }
  void Emit(float s, float t) { EmitWith(s, t, s + 0.5f, 0.5f - t); }
  void EmitWith(float s, float t, float tu, float tv) {
    V3DVERTEX v = Make(s, t, tu, tv);
    // From the fourth corner on, a new corner forms a triangle with the first and the previous
    // one, so five corners give 3 + 3 + 3 = 9 vertices.
    if (form == DECAL_FORM_LIST && corners >= 3) {
      Put(first);
      Put(previous);
    }
    Put(v);
    if (corners == 0) first = v;
    previous = v;
    ++corners;
  }
  // Corners from the exit side round to the entry side.
  void Round(int exitSide, int entrySide) {
    // Leaving by side 1 and coming back by side 3 adds corners 1 and 2; equal sides add none.
    for (int k = exitSide, guard = 0; k != entrySide && guard < 4; k = (k + 1) % 4, ++guard)
      Emit(kCorner[k][0], kCorner[k][1]);
  }
};

}  // namespace

void MakeProjectUVector(const __3DCOORD* n, __3DCOORD* u) {
  *u = {n->z, 0, -n->x};
  if (!Normalize(u)) *u = {1, 0, 0};
}

DWORD MakeDecal(__3DCOORD* center, __3DCOORD* dir, float width, float height, __3DCOORD* up, FACE* face,
                V3DVERTEX* out, DWORD form) {
  float t0, a, b;
  __3DCOORD H;
  if (!face || !CollideWithPlane(center, dir, face, &t0, &a, &b, &H)) return 0;
  // Both sizes are divisors below; the negated tests also turn away NaN.
  if (!(width > 0) || !(height > 0)) return 0;
  const __3DCOORD n = {face->nx, face->ny, face->nz};
  __3DCOORD U = Cross(*up, n);
  // An up vector parallel to the normal gives no direction, so the normal moved by 1 in x takes
  // its place: (0, 1, 0) becomes (1, 1, 0), and U becomes (0, 0, 1).
  if (!Normalize(&U)) {
    __3DCOORD shifted = {n.x < 0 ? n.x - 1 : n.x + 1, n.y, n.z};
    U = Cross(shifted, n);
    if (!Normalize(&U)) return 0;
  }
  const __3DCOORD V = Cross(n, U);
  Writer wr{H, U, V, n, width, height, out, form};

  // The triangle's corners in decal coordinates, with the hit point as origin.
  float st[3][2];
  for (int i = 0; i < 3; ++i) {
    __3DCOORD d = {face->v[i]->x - H.x, face->v[i]->y - H.y, face->v[i]->z - H.z};
    st[i][0] = Dot(d, V) / width;
    st[i][1] = Dot(d, U) / height;
  }

  const float inf = std::numeric_limits<float>::infinity();
  // The side of the last exit not yet joined to an entry, and the side of an entry met before any
  // exit; -1 means none.
  int pendingExit = -1, firstEntry = -1;
  for (int k = 0; k < 3; ++k) {
    const float* p = st[k];
    const float* q = st[(k + 1) % 3];
    // The part of the edge inside the square, as fractions of the way from p to q. With s going
    // from -1 to 1 the limits become 0.25 and 0.75, and t can only narrow them.
    float lo = -inf, hi = inf;
    bool nowhere = false;
    for (int c = 0; c < 2; ++c) {
      float delta = q[c] - p[c];
      // Dividing by so small a delta would be useless: the edge either stays between these two
      // sides and sets no limit, or has no part inside.
      if (std::fabs(delta) <= kTol) {
        if (!(p[c] > -0.5f && p[c] < 0.5f)) nowhere = true;
        continue;
      }
      float x = (0.5f - p[c]) / delta, y = (-0.5f - p[c]) / delta;
      lo = std::fmax(lo, std::fmin(x, y));
      hi = std::fmin(hi, std::fmax(x, y));
    }
    if (nowhere || lo > hi || lo > 1 || hi < 0) continue;
    // Only the end point is emitted, because the start belongs to the edge that ends there.
    if (lo < 0 && hi > 1) {
      wr.Emit(q[0], q[1]);
      continue;
    }
    if (lo >= 0) {
      float s = p[0] + lo * (q[0] - p[0]), t = p[1] + lo * (q[1] - p[1]);
      int side = SideOf(s, t);
      // The square's corners between the last exit and this entry must go in before the entry
      // point, or the outline would be out of order.
      if (pendingExit >= 0) {
        wr.Round(pendingExit, side);
        pendingExit = -1;
      } else {
        firstEntry = side;
      }
      wr.Emit(s, t);
      if (hi > 1) wr.Emit(q[0], q[1]);
    }
    if (hi <= 1) {
      float s = p[0] + hi * (q[0] - p[0]), t = p[1] + hi * (q[1] - p[1]);
      wr.Emit(s, t);
      pendingExit = SideOf(s, t);
    }
  }
  // Closes the outline by joining the last exit to the first entry. One without the other is no
  // closed outline, so no vertices are reported.
  if (pendingExit >= 0 && firstEntry >= 0)
    wr.Round(pendingExit, firstEntry);
  else if (pendingExit >= 0 || firstEntry >= 0)
    return 0;

  // No edge gave a point, so the triangle holds the whole square or none of it, and the position
  // of the hit point decides.
  if (wr.corners == 0) {
    if (!(a >= 0 && b >= 0 && a + b <= 1)) return 0;
    const float tex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c) wr.EmitWith(kCorner[c][0], kCorner[c][1], tex[c][0], tex[c][1]);
  }
  return wr.corners >= 3 ? wr.written : 0;
}

namespace {
// Polygons that blend are not shadowed; faces with their own vertices have
// no material and count as opaque.
bool Opaque(const _AABB_BSP* n) {
  if (!n || n->leafKind != BSP_LEAF_FACE || !n->face || !n->face->v[0]) return false;
  return !n->face->material || n->face->material->srcBlend == 2;
}
}  // namespace

DWORD MakeProjectedShadow(DWORD count, _AABB_COLLISION* list, V3DVERTEX* out, DWORD form, __3DCOORD* center,
                          __3DCOORD* dir, __3DCOORD* up, float radius) {
  DWORD total = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (!Opaque(list[i].node)) continue;
    // Polygons are packed one after another; a face that yields 0 leaves its place to the next.
    total += MakeDecal(center, dir, 2 * radius, 2 * radius, up, list[i].node->face, out + total, form);
  }
  return total;
}

DWORD MakeSphereShadow(_AABB_COLLISION* list, DWORD count, V3DVERTEX* out, __3DCOORD* center, float radius) {
  DWORD total = 0;
  __3DCOORD x = {1, 0, 0};
  for (DWORD i = 0; i < count; ++i) {
    if (!Opaque(list[i].node)) continue;
    FACE* f = list[i].node->face;
    __3DCOORD n = {f->nx, f->ny, f->nz};
    __3DCOORD rel = {center->x - f->v[0]->x, center->y - f->v[0]->y, center->z - f->v[0]->z};
    float d = Dot(rel, n);
    // The squared radius of the circle the plane cuts from the sphere: radius 5 at distance 3
    // gives 25 - 9 = 16, so the square is 8 wide.
    float rest = radius * radius - d * d;
    if (rest < 0) continue;
    float size = 2 * (rest > 0 ? fastsqrt(rest) : 0.0f);
    __3DCOORD down = {-n.x, -n.y, -n.z};
    total += MakeDecal(center, &down, size, size, &x, f, out + total, DECAL_FORM_LIST);
  }
  return total;
}
