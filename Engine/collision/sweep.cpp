// The swept-box move: gathering, the sweep of a box against the gathered
// leaves, and the response that slides, stops, steps up or steps back.
#include "Engine/collision/sweep.h"

#include <cmath>
#include <cstring>

#include "Engine/collision/sweephandlers.h"

namespace {

// Moves a box by repeated sweeps: DetectCollision gathers leaves into these tables, then Respond
// asks Sweep for the nearest contact, moves the box up to it, turns the rest of the motion along
// the surface and sweeps again. The loop ends on a free path, a stuck box, a handler that answers
// 0, or more contacts than leaves. hitLeaf, hitIndex and hitCount in the record carry the result
// from Sweep to Respond. Respond also clears entries of the leaf array, so lists kept for a second
// call lack those leaves, and a gather for another record replaces them.
_AABB_COLLISION g_candidates[SCP_TABLE_SIZE];
_AABB_BSP* g_leaves[SCP_TABLE_SIZE];

// The gap kept between box and surface. It is also the depth by which a box may already be past a
// surface and still count as in contact with it.
constexpr float kSkin = 0.025f;
constexpr float kTiny = 0.001f;

inline float Dot(const __3DCOORD& a, const __3DCOORD& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline __3DCOORD Scale(const __3DCOORD& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline __3DCOORD Add(const __3DCOORD& a, const __3DCOORD& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline __3DCOORD Sub(const __3DCOORD& a, const __3DCOORD& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline __3DCOORD Cross(const __3DCOORD& a, const __3DCOORD& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const __3DCOORD& a) { return std::sqrt(Dot(a, a)); }

// One Newton step on a bit-trick estimate of 1 / L.
float FastReciprocal(float L) {
  std::uint32_t bits;
  std::memcpy(&bits, &L, 4);
  // Subtracting the bits negates the exponent, exact for powers of two and a little high between
  // them. For L = 3 the estimate is 0.375 and the step gives 0.328 instead of 0.333, so vectors
  // scaled by this can be up to about 1.6% short of length 1.
  std::uint32_t estimate = 0x7F000000u - bits;
  float r;
  std::memcpy(&r, &estimate, 4);
  return r * (2.0f - r * L);
}

__3DCOORD FastNormalize(const __3DCOORD& v) {
  float len = Length(v);
  if (!(len > 0)) return {0, 0, 0};
  return Scale(v, FastReciprocal(len));
}

// A motion beyond any arena would overflow its squared length: it is cut
// to SCP_MAX_MOTION along the same direction.
__3DCOORD ClampMotion(const __3DCOORD& m) {
  float big = std::fmax(std::fabs(m.x), std::fmax(std::fabs(m.y), std::fabs(m.z)));
  // Tests the largest component, not the length, as squaring could overflow. (3e6, 4e6, 0) is
  // first scaled to (0.75, 1, 0) with length 1.25, then to (6e5, 8e5, 0).
  if (!(big > SCP_MAX_MOTION)) return m;
  __3DCOORD unit = Scale(m, 1.0f / big);
  float len = Length(unit);
  return Scale(unit, SCP_MAX_MOTION / len);
}

void MoveBox(_BOUNDBOX* b, const __3DCOORD& m) {
  b->minx += m.x, b->maxx += m.x;
  b->miny += m.y, b->maxy += m.y;
  b->minz += m.z, b->maxz += m.z;
}

void Join(_BOUNDBOX* a, const _BOUNDBOX& b) {
  a->minx = std::fmin(a->minx, b.minx), a->maxx = std::fmax(a->maxx, b.maxx);
  a->miny = std::fmin(a->miny, b.miny), a->maxy = std::fmax(a->maxy, b.maxy);
  a->minz = std::fmin(a->minz, b.minz), a->maxz = std::fmax(a->maxz, b.maxz);
}

// Stuck means the box already overlaps the leaf, so there is no distance to move; Respond answers
// it from the history.
enum class Outcome { Free, Contact, Stuck };

// distance runs along the sweep direction and move is that direction times distance. The point is
// in the leaf's space until Sweep shifts it to the world.
struct SweepResult {
  Outcome outcome = Outcome::Free;
  float distance = 0;
  __3DCOORD move = {0, 0, 0};
  __3DCOORD point = {0, 0, 0};
  __3DCOORD normal = {0, 0, 0};
};

// The box against a box leaf, both in the leaf's space.
SweepResult SweepBoxLeaf(const _BOUNDBOX& box, const _BOUNDBOX& leaf, float len, const __3DCOORD& d) {
  SweepResult r;
  if (len < kTiny) {
    if (IsCollideBoundBox(&box, &leaf)) r.outcome = Outcome::Stuck;
    return r;
  }
  const float lo[3] = {box.minx, box.miny, box.minz}, hi[3] = {box.maxx, box.maxy, box.maxz};
  const float blo[3] = {leaf.minx, leaf.miny, leaf.minz}, bhi[3] = {leaf.maxx, leaf.maxy, leaf.maxz};
  const float v[3] = {d.x * len, d.y * len, d.z * len};
  float tStart = -999999.0f, tEnd = 999999.0f;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(v[i]) < kTiny) {
      if (hi[i] < blo[i] || lo[i] > bhi[i]) return r;
      continue;
    }
    // a is the share of the motion at which the box reaches the leaf on this axis, b the share at
    // which it has passed it. For a box with x from 0 to 1, a leaf from 3 to 4 and a motion of 5,
    // a is 0.4 and b 0.8, a distance of 2.
    float a = v[i] > 0 ? (blo[i] - hi[i]) / v[i] : (bhi[i] - lo[i]) / v[i];
    float b = v[i] > 0 ? (bhi[i] - lo[i]) / v[i] : (blo[i] - hi[i]) / v[i];
    // The axis entered last is the one on which the boxes finally meet, so it gives the normal.
    if (a > tStart) {
      tStart = a;
      axis = i;
    }
    if (b < tEnd) tEnd = b;
  }
  // axis stays -1 when each component is under kTiny although the whole length is not.
  if (!(tStart <= tEnd) || axis < 0) return r;
  float distance = tStart * len;
  if (!(distance >= -kSkin && distance <= len)) return r;
  float n[3] = {0, 0, 0};
  n[axis] = v[axis] > 0 ? -1.0f : 1.0f;
  r.outcome = Outcome::Contact;
  r.distance = distance;
  r.move = Scale(d, distance);
  // A box leaf has no single contact point. This y keeps Sweep from shifting the point and makes
  // the height in Respond negative, so box leaves are not stepped onto.
  r.point = {0, -999999.0f, 0};
  r.normal = {n[0], n[1], n[2]};
  return r;
}

// The box against a triangle, both in the leaf's space: the box's corners
// cast onto the face, then the face's edges swept back against the box's
// leading faces.
SweepResult SweepFace(const _BOUNDBOX& box, FACE* face, float len, const __3DCOORD& d) {
  SweepResult r;
  if (len < kTiny) {
    _BOUNDBOX b = box;
    if (CheckIntersection(&b, face)) r.outcome = Outcome::Stuck;
    return r;
  }
  float best = len;
  bool contact = false;
  bool anyValid = false;
  const float xs[2] = {box.minx, box.maxx}, ys[2] = {box.miny, box.maxy}, zs[2] = {box.minz, box.maxz};
  for (float x : xs)
    for (float y : ys)
      for (float z : zs) {
        __3DCOORD corner = {x, y, z}, hit;
        float t, u, v;
        if (!CollideWithPlane(&corner, &d, face, &t, &u, &v, &hit)) continue;
        if (!IsOnTriangle(u, v)) continue;
        // This corner is past the face by more than the skin. If an earlier corner could still
        // reach the face, the box straddles it and is stuck; otherwise the corner is left out.
        if (t < -kSkin) {
          if (anyValid) {
            r.outcome = Outcome::Stuck;
            return r;
          }
          continue;
        }
        anyValid = true;
        if (t <= best) {
          best = t;
          contact = true;
          r.point = hit;
          r.normal = {face->nx, face->ny, face->nz};
        }
      }

  // The face's edges, swept along -d against each box face that leads the
  // motion (its outward normal along d).
  const float lo[3] = {box.minx, box.miny, box.minz}, hi[3] = {box.maxx, box.maxy, box.maxz};
  const float dd[3] = {d.x, d.y, d.z};
  for (int e = 0; e < 3; ++e) {
    // Sweep checks only v[0], so a face must have either all three vertices or none.
    const __3DCOORD& A = *face->v[e];
    const __3DCOORD& B = *face->v[(e + 1) % 3];
    const float a[3] = {A.x, A.y, A.z};
    const float E[3] = {B.x - A.x, B.y - A.y, B.z - A.z};
    for (int k = 0; k < 3; ++k) {
      for (int side = 0; side < 2; ++side) {
        float outward = side == 0 ? -1.0f : 1.0f;
        // The box face's normal . (-d) must be -0.01 or less.
        if (!(outward * -dd[k] <= -0.01f)) continue;
        float c = side == 0 ? lo[k] : hi[k];
        // t(s) = (a_k + s E_k - c) / d_k; the swept point on the other axes
        // is a_j + s E_j - t(s) d_j = alpha_j + beta_j s.
        float s0 = 0, s1 = 1;
        int others[2] = {(k + 1) % 3, (k + 2) % 3};
        for (int j : others) {
          // Moving the edge point back by t along d puts it in the plane of the box face. alpha
          // and beta describe where it lands on the other two axes, and the part of the edge
          // landing inside the box face is s0 to s1. dd[k] is at least 0.01 in size here, so the
          // divisions hold.
          float alpha = a[j] - dd[j] * (a[k] - c) / dd[k];
          float beta = E[j] - dd[j] * E[k] / dd[k];
          if (std::fabs(beta) < 1e-12f) {
            // The landing line runs parallel to this border and misses the box face, so the range
            // is made empty; later clipping can only shrink it.
            if (alpha < lo[j] || alpha > hi[j]) s0 = 1, s1 = 0;
            continue;
          }
          float p = (lo[j] - alpha) / beta, q = (hi[j] - alpha) / beta;
          if (p > q) std::swap(p, q);
          s0 = std::fmax(s0, p);
          s1 = std::fmin(s1, q);
        }
        if (!(s0 <= s1)) continue;
        float t0 = (a[k] + s0 * E[k] - c) / dd[k];
        float t1 = (a[k] + s1 * E[k] - c) / dd[k];
        // t is linear in s, so the earliest touch is at one end of the clipped range.
        float s = t0 <= t1 ? s0 : s1;
        float t = std::fmin(t0, t1), other = std::fmax(t0, t1);
        // Part of the edge is behind the box face and part ahead of it: the edge pierces the box.
        // An edge that is only behind has been passed already.
        if (t < -kSkin) {
          if (other > kSkin) {
            r.outcome = Outcome::Stuck;
            return r;
          }
          continue;
        }
        // On a tie the edge replaces a corner's contact, with its own point and normal.
        if (!(t <= best)) continue;
        best = t;
        contact = true;
        r.point = {A.x + s * E[0], A.y + s * E[1], A.z + s * E[2]};
        float n[3] = {0, 0, 0};
        n[k] = outward;
        __3DCOORD normal = {n[0], n[1], n[2]};
        // Near the box face's border the contact is edge against edge: the
        // normal is across both edges.
        if (std::fabs(E[k]) > 1e-6f) {
          const float pt[3] = {r.point.x - t * dd[0], r.point.y - t * dd[1], r.point.z - t * dd[2]};
          for (int j : others) {
            float span = hi[j] - lo[j];
            float f = span > 0 ? (pt[j] - lo[j]) / span : 0.5f;
            if (f < kTiny || f > 1 - kTiny) {
              // The box edge at the border of j runs along the remaining axis m. With k = x, j = y
              // and a face edge along (1, 1, 0), the cross product with z is (1, -1, 0); for a
              // motion along +x it is turned round below to about (-0.7, 0.7, 0), which deflects
              // the box upwards.
              int m = others[0] == j ? others[1] : others[0];
              float axis[3] = {0, 0, 0};
              axis[m] = 1;
              __3DCOORD cross = Cross({E[0], E[1], E[2]}, {axis[0], axis[1], axis[2]});
              if (Length(cross) > 1e-6f) normal = FastNormalize(cross);
              break;
            }
          }
        }
        // The box face's normal points along the motion and a cross product may point either way;
        // the response needs the one against the motion, or it would push the box into the face.
        if (Dot(normal, d) > 0) normal = Scale(normal, -1);
        r.normal = normal;
      }
    }
  }
  if (!contact) return r;
  r.outcome = Outcome::Contact;
  r.distance = best;
  r.move = Scale(d, best);
  return r;
}

_BOUNDBOX Local(const _BOUNDBOX& box, const _AABB_BSP* leaf) {
  _BOUNDBOX b = box;
  // Only the translation of the leaf's matrix is undone, so directions and normals need no
  // conversion. A rotated or scaled leaf would be met in the wrong place.
  if (leaf->world) MoveBox(&b, {-leaf->world->_41, -leaf->world->_42, -leaf->world->_43});
  return b;
}

// One motion vector against the leaf array.
SweepResult Sweep(SCollisionParam* cp, const _BOUNDBOX& box, const __3DCOORD& m) {
  float len = Length(m);
  __3DCOORD d = Scale(m, FastReciprocal(len));
  // For a zero length the quick reciprocal overflows and the product is NaN, so this line must
  // come after the scaling.
  if (!(len >= kTiny)) d = {0, 0, 0};
  SweepResult best;
  float bestDistance = len + 1;
  for (int i = 0; i < cp->leafCount; ++i) {
    _AABB_BSP* leaf = cp->leaves[i];
    if (!leaf) continue;
    cp->current = leaf;
    _BOUNDBOX local = Local(box, leaf);
    SweepResult r;
    if (leaf->leafKind == BSP_LEAF_FACE && leaf->face && leaf->face->v[0])
      r = SweepFace(local, leaf->face, len, d);
    else if (leaf->leafKind == BSP_LEAF_BOX)
      r = SweepBoxLeaf(local, leaf->box, len, d);
    else
      continue;
    // Stuck wins over any contact found so far and does not raise hitCount.
    if (r.outcome == Outcome::Stuck) {
      cp->hitLeaf = leaf;
      cp->hitIndex = i;
      return r;
    }
    // Strictly nearer, so of equal contacts the first in the leaf array is kept.
    if (r.outcome == Outcome::Contact && r.distance < bestDistance) {
      bestDistance = r.distance;
      best = r;
      cp->hitLeaf = leaf;
      cp->hitIndex = i;
    }
  }
  if (best.outcome == Outcome::Contact) ++cp->hitCount;
  // A contact leaves its leaf in the leaf point, for the world position.
  if (best.outcome == Outcome::Contact && cp->hitLeaf->world && best.point.y > -999998.0f)
    best.point = Add(best.point, {cp->hitLeaf->world->_41, cp->hitLeaf->world->_42, cp->hitLeaf->world->_43});
  return best;
}

// A trial sweep: Sweep overwrites the hit fields, and Respond still needs those of the real
// contact, so they are put back.
bool IsFree(SCollisionParam* cp, const _BOUNDBOX& box, const __3DCOORD& m) {
  _AABB_BSP* hit = cp->hitLeaf;
  int index = cp->hitIndex, count = cp->hitCount;
  bool free = Sweep(cp, box, m).outcome == Outcome::Free;
  cp->hitLeaf = hit, cp->hitIndex = index, cp->hitCount = count;
  return free;
}

// The history holds at least one box when its write position is not right
// after its read position.
bool HistoryEmpty(const CRing<_BOUNDBOX>* h) {
  return !h || (h->GetReadIndex() + 1) % h->GetCapacity() == h->GetWriteIndex();
}

int Respond(SCollisionParam* cp) {
  _BOUNDBOX box = (cp->inputFlags & SCP_IO_POINTER) && cp->pBox ? *cp->pBox : cp->box;
  cp->hitCount = 0;
  cp->hitLeaf = nullptr;
  __3DCOORD motion = cp->velocity;
  // A motion that is not a number would carry NaN into the box: it is no
  // motion at all.
  if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) motion = {0, 0, 0};
  motion = ClampMotion(motion);
  cp->normal = {0, 1, 0};
  __3DCOORD normalSum = {0, 0, 0};
  bool contacts = false;
  bool canStep = true;
  for (;;) {
    SweepResult r = Sweep(cp, box, motion);
    if (r.outcome != Outcome::Free && cp->hitLeaf) {
      if (!CallCollideHandlers(cp->hitLeaf, cp->mask, cp->user)) break;
      // This leaf reacts but does not block this mask. It is dropped and the same motion swept
      // again; without the drop the same hit would come back.
      if (!(cp->hitLeaf->mask2 & cp->mask)) {
        cp->leaves[cp->hitIndex] = nullptr;
        if (cp->hitCount > cp->leafCount) break;
        continue;
      }
    }
    if (r.outcome == Outcome::Free) {
      // A little of the path is left unused, so the box does not end right against something just
      // beyond it.
      MoveBox(&box, Scale(motion, 0.975f));
      break;
    }
    if (r.outcome == Outcome::Stuck) {
      CRing<_BOUNDBOX>* h = cp->history;
      if (!HistoryEmpty(h)) {
        // Step back to the last free position recorded.
        int w = h->GetWriteIndex() == 0 ? h->GetCapacity() - 1 : h->GetWriteIndex() - 1;
        h->SetWriteIndex(w);
        box = h->At(w);
      }
      if (cp->resultFlags) *cp->resultFlags = SCP_RESULT_GROUND;
      break;
    }
    // Contact.
    __3DCOORD normal = r.normal;
    float height = r.point.y - box.miny;
    if ((cp->mode & SCP_MODE_STEP_UP) && canStep && height > kSkin && height < cp->stepHeight) {
      _BOUNDBOX raised = box;
      // The step needs room for the full stepHeight above and a short free path at that height.
      // The probe goes 0.1 on both x and z, to the negative side where the motion is zero.
      if (IsFree(cp, box, {0, cp->stepHeight, 0})) {
        MoveBox(&raised, {0, cp->stepHeight, 0});
        __3DCOORD probe = {motion.x > 0 ? 0.1f : -0.1f, 0, motion.z > 0 ? 0.1f : -0.1f};
        if (IsFree(cp, raised, probe)) {
          box = raised;
          canStep = false;
          // A zero normal means no push away and no part removed from the remaining motion. The
          // height gained is taken from motion.y, so the next sweep lowers the box onto the
          // obstacle.
          normal = {0, 0, 0};
          motion.y -= cp->stepHeight;
        }
      }
    }
    // For a contact at distance 2 straight into a wall the box moves 1.95 and then 0.025 back. The
    // remaining motion is still reduced by the full 2.
    MoveBox(&box, Add(Scale(r.move, 0.975f), Scale(normal, kSkin)));
    __3DCOORD rest = Sub(motion, r.move);
    // 0.7 is a slope of about 45 degrees; flatter ground stops kind 1, steeper surfaces let it
    // slide.
    bool slide = cp->kind == 2 || (cp->kind == 1 && !(normal.y > 0.7f));
    // Removes the part of the motion along the normal: (3, -4, 0) on a floor with normal (0, 1, 0)
    // becomes (3, 0, 0).
    motion = slide ? Sub(rest, Scale(normal, Dot(rest, normal))) : __3DCOORD{0, 0, 0};
    normalSum = Add(normalSum, normal);
    contacts = true;
    if (cp->hitCount > cp->leafCount) break;
  }
  if (contacts) {
    // If the only contact was a step up, the sum is zero and so is the reported normal.
    cp->normal = FastNormalize(normalSum);
    if (cp->normal.y > 0.7f && cp->resultFlags) *cp->resultFlags |= SCP_RESULT_GROUND;
  }
  if ((cp->outputFlags & SCP_IO_POINTER) && cp->pResult)
    *cp->pResult = box;
  else
    cp->result = box;
  return 1;
}

}  // namespace

SCollisionParam::SCollisionParam() {
  // Clears the record before the fields are set. This works while the members are plain values and
  // pointers; one with its own constructor would be wiped.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  kind = 2;
  inputFlags = 2;
  outputFlags = 2;
  candidates = g_candidates;
  leaves = g_leaves;
  // The record owns both rings and frees them in the destructor, but not the tables.
  history = new CRing<_BOUNDBOX>(SCP_HISTORY);
  history2 = new CRing<__3DCOORD>(SCP_HISTORY);
}

SCollisionParam::~SCollisionParam() {
  delete history;
  delete history2;
}

void FindPotentialColliders(SCollisionParam* cp) {
  cp->candidates = g_candidates;
  cp->leaves = g_leaves;
  cp->candidateCount = cp->leafCount = 0;
  if (!cp->root) return;
  const _BOUNDBOX moving = (cp->inputFlags & SCP_IO_POINTER) && cp->pBox ? *cp->pBox : cp->box;
  __3DCOORD v = cp->velocity;
  // The same cleaning and cutting as in Respond, so the search covers the motion that is really
  // swept.
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) v = {0, 0, 0};
  v = ClampMotion(v);
  _BOUNDBOX search = moving;
  MoveBox(&search, v);
  if (cp->kind == 1 || cp->kind == 2) {
    // A slide can turn the motion to another axis, so the box is also moved by 0.8 of the length
    // on all three. For (3, 0, -4) h is 4 and the shift (4, -4, -4), a zero component going
    // negative.
    float h = 0.8f * Length(v);
    _BOUNDBOX wide = moving;
    MoveBox(&wide, {v.x > 0 ? h : -h, v.y > 0 ? h : -h, v.z > 0 ? h : -h});
    Join(&search, wide);
  }
  if (cp->mode & SCP_MODE_STEP_UP) search.maxy += cp->stepHeight;
  Join(&search, moving);
  cp->candidateCount =
      int(GetCustomCollisionList(cp->candidates, cp->root, &search, cp->skip, cp->mask, SCP_TABLE_SIZE));
  // Packs the leaves without gaps; leafCount cannot exceed SCP_TABLE_SIZE, the capacity given to
  // the gathering.
  for (int i = 0; i < cp->candidateCount; ++i)
    if (cp->candidates[i].node) cp->leaves[cp->leafCount++] = cp->candidates[i].node;
}

int DetectCollision(SCollisionParam* cp) {
  if (!(cp->inputFlags & 3) || !(cp->outputFlags & 3) || cp->kind > 3) return 0;
  // With the lists marked as filled, the leaves must come from an earlier gather that covers this
  // motion.
  if (!(cp->mode & SCP_MODE_LISTS_FILLED)) FindPotentialColliders(cp);
  if (!(cp->inputFlags & SCP_IO_RESPONSE)) return 0;
  return Respond(cp);
}
