// The tree walks of the collision queries.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Engine/collision/collision.h"
#include "Engine/collision/frustum.h"

_AABB_BSP* pGroundBSP = nullptr;

namespace {

_AABB_BSP* g_stack[BSP_WALK_STACK];
_AABB_BSP* g_queue[BSP_WALK_STACK];

// A fixed ring of nodes; a push into a full ring is dropped rather than
// overwriting a pending node.
struct Queue {
  int read = 0, count = 0;
  bool Push(_AABB_BSP* n) {
    if (!n || count >= BSP_WALK_STACK) return false;
    g_queue[(read + count) % BSP_WALK_STACK] = n;
    ++count;
    return true;
  }
  _AABB_BSP* Pop() {
    _AABB_BSP* n = g_queue[read];
    read = (read + 1) % BSP_WALK_STACK;
    --count;
    return n;
  }
};

struct Stack {
  int top = 0;
  void Push(_AABB_BSP* n) {
    if (n && top < BSP_WALK_STACK) g_stack[top++] = n;
  }
  void PushChildren(_AABB_BSP* n) {
    for (DWORD i = 0; i < n->count; ++i) Push(n->children[i]);
  }
  _AABB_BSP* Pop() { return g_stack[--top]; }
};

// The query's box in a node's space: moved by minus the translation of the
// node's world matrix, recomputed only when the matrix changes.
struct LocalBox {
  const _BOUNDBOX* world;
  const D3DMATRIX* matrix = nullptr;
  _BOUNDBOX local;
  explicit LocalBox(const _BOUNDBOX* b) : world(b), local(*b) {}
  _BOUNDBOX* For(const _AABB_BSP* n) {
    if (n->world != matrix) {
      matrix = n->world;
      local = *world;
      if (matrix) {
        local.minx -= matrix->_41, local.maxx -= matrix->_41;
        local.miny -= matrix->_42, local.maxy -= matrix->_42;
        local.minz -= matrix->_43, local.maxz -= matrix->_43;
      }
    }
    return &local;
  }
};

struct LocalPoint {
  __3DCOORD world;
  const D3DMATRIX* matrix = nullptr;
  __3DCOORD local;
  explicit LocalPoint(const __3DCOORD* p) : world(*p), local(*p) {}
  const __3DCOORD* For(const _AABB_BSP* n) {
    if (n->world != matrix) {
      matrix = n->world;
      local = world;
      if (matrix) local = {world.x - matrix->_41, world.y - matrix->_42, world.z - matrix->_43};
    }
    return &local;
  }
};

bool LeafCollides(_AABB_BSP* n, _BOUNDBOX* box) {
  if (n->leafKind == BSP_LEAF_BOX) return true;  // its box already overlaps
  if (n->leafKind == BSP_LEAF_FACE && n->face) return IsBoundBoxCollideFace(n->face, box, nullptr, nullptr) != 0;
  return false;
}

bool IsLeaf(const _AABB_BSP* n) { return n->count == 0; }

inline bool InBox(const __3DCOORD* p, const _BOUNDBOX* b) {
  return p->x >= b->minx && p->x <= b->maxx && p->y >= b->miny && p->y <= b->maxy && p->z >= b->minz &&
         p->z <= b->maxz;
}

// Overlap fails only on a comparison that holds, so a box with a NaN would
// touch everything: such a box meets nothing instead.
bool IsNumberBox(const _BOUNDBOX* b) {
  return !std::isnan(b->minx) && !std::isnan(b->maxx) && !std::isnan(b->miny) && !std::isnan(b->maxy) &&
         !std::isnan(b->minz) && !std::isnan(b->maxz);
}

}  // namespace

_AABB_BSP* IsCollideAABBBSPWithBoundBox(_AABB_BSP* root, _BOUNDBOX* box, _AABB_BSP* skip) {
  if (!root || !IsNumberBox(box)) return nullptr;
  Stack s;
  LocalBox local(box);
  s.Push(root);
  while (s.top > 0) {
    _AABB_BSP* n = s.Pop();
    _BOUNDBOX* b = local.For(n);
    if (!IsCollideBoundBox(b, &n->box)) continue;
    if (!IsLeaf(n)) {
      s.PushChildren(n);
    } else if (n != skip && LeafCollides(n, b)) {
      return n;
    }
  }
  return nullptr;
}

void* IsCollideCustomAABBBSPWithBoundBox(_AABB_BSP* root, _BOUNDBOX* box, int kind) {
  if (!root || !IsNumberBox(box)) return nullptr;
  Stack s;
  s.Push(root);
  while (s.top > 0) {
    _AABB_BSP* n = s.Pop();
    if (!IsCollideBoundBox(box, &n->box)) continue;
    if (!IsLeaf(n)) {
      s.PushChildren(n);
    } else if (n->nodeKind == DWORD(kind) && LeafCollides(n, box)) {
      return n->owner;
    }
  }
  return nullptr;
}

namespace {
DWORD CollectBoxes(_AABB_COLLISION* out, _AABB_BSP* root, _BOUNDBOX* box, _AABB_BSP* skip, bool useMask, DWORD mask,
                   DWORD capacity) {
  if (!root || !IsNumberBox(box)) return 0;
  DWORD found = 0;
  Queue q;
  LocalBox local(box);
  q.Push(root);
  while (q.count > 0) {
    _AABB_BSP* n = q.Pop();
    _BOUNDBOX* b = local.For(n);
    if (!IsCollideBoundBox(b, &n->box)) continue;
    if (!IsLeaf(n)) {
      if (useMask && n->typeBits != 0 && !(n->typeBits & mask)) continue;
      for (DWORD i = 0; i < n->count; ++i) q.Push(n->children[i]);
      continue;
    }
    if (n == skip || (useMask && !(n->typeBits & mask)) || !LeafCollides(n, b)) continue;
    if (found < capacity) out[found++] = {n};
  }
  return found;
}
}  // namespace

DWORD GetCollisionList(_AABB_COLLISION* out, _AABB_BSP* root, _BOUNDBOX* box, _AABB_BSP* skip, DWORD capacity) {
  return CollectBoxes(out, root, box, skip, false, 0, capacity);
}

DWORD GetCustomCollisionList(_AABB_COLLISION* out, _AABB_BSP* root, _BOUNDBOX* box, _AABB_BSP* skip, DWORD mask,
                             DWORD capacity) {
  return CollectBoxes(out, root, box, skip, true, mask, capacity);
}

DWORD GetFrustumCollisionList(_AABB_COLLISION* out, _AABB_BSP* root, int planeCount, PLANE_EQUATION* planes,
                              DWORD capacity) {
  if (!root) return 0;
  DWORD found = 0;
  Queue q;
  q.Push(root);
  while (q.count > 0) {
    _AABB_BSP* n = q.Pop();
    if (!IsBoundBoxInFrustum(&n->box, planeCount, planes)) continue;
    if (!IsLeaf(n)) {
      for (DWORD i = 0; i < n->count; ++i) q.Push(n->children[i]);
      continue;
    }
    bool listed = n->leafKind == BSP_LEAF_BOX ||
                  (n->leafKind == BSP_LEAF_FACE && n->face && IsFaceInFrustum(n->face, planeCount, planes));
    if (listed && found < capacity) out[found++] = {n};
  }
  return found;
}

namespace {
// The ray's entry distance into node boxes: the first positive distance at
// which the ray enters the box through one of its faces, COLLISION_FAR when
// it enters by none. For a ray entering a box the face it enters by is the
// slab it enters last, so the slab test with the reciprocal direction worked
// out once per ray gives the same distance for a fraction of the work.
struct RaySlabs {
  float inv[3];
  bool zero[3];
  explicit RaySlabs(const __3DCOORD* dir) {
    const float d[3] = {dir->x, dir->y, dir->z};
    for (int i = 0; i < 3; ++i) {
      zero[i] = d[i] == 0;
      inv[i] = zero[i] ? 0.0f : 1.0f / d[i];
    }
  }
  float Entry(const __3DCOORD* o, const _BOUNDBOX* b) const {
    const float p[3] = {o->x, o->y, o->z};
    const float lo[3] = {b->minx, b->miny, b->minz}, hi[3] = {b->maxx, b->maxy, b->maxz};
    float tnear = -COLLISION_FAR, tfar = COLLISION_FAR;
    for (int i = 0; i < 3; ++i) {
      if (zero[i]) {
        // Parallel to this slab: it must lie in it.
        if (!(p[i] >= lo[i] && p[i] <= hi[i])) return COLLISION_FAR;
        continue;
      }
      float a = (lo[i] - p[i]) * inv[i], c = (hi[i] - p[i]) * inv[i];
      if (a > c) std::swap(a, c);
      if (a > tnear) tnear = a;
      if (c < tfar) tfar = c;
    }
    return tnear > 0 && tnear <= tfar && tnear < COLLISION_FAR ? tnear : COLLISION_FAR;
  }
};
}  // namespace

_AABB_BSP* GetCollideLineAABBBSP(_AABB_BSP* root, const __3DCOORD* from, const __3DCOORD* dir, float length,
                                 float* t, _AABB_BSP* skip, DWORD mask) {
  _AABB_BSP* list[1] = {skip};
  return GetCollideLineAABBBSP2(root, from, dir, length, t, skip ? 1 : 0, list, mask);
}

// Children are taken nearest first: once a hit is found, farther boxes fall
// away against it. Of leaves hit at the very same distance the one taken
// last wins, as in the plain walk; which one that is may differ from it.
_AABB_BSP* GetCollideLineAABBBSP2(_AABB_BSP* root, const __3DCOORD* from, const __3DCOORD* dir, float length,
                                  float* t, int skipCount, _AABB_BSP** skipList, DWORD mask) {
  float best = length;
  _AABB_BSP* result = nullptr;
  if (root) {
    LocalPoint local(from);
    const RaySlabs slabs(dir);
    // The entry distance each pending node was found at (0 when the origin
    // lies in its box), to drop it when a nearer hit came meanwhile.
    static float entry[BSP_WALK_STACK];
    int top = 0;
    auto consider = [&](_AABB_BSP* n, float* e) {
      const __3DCOORD* o = local.For(n);
      if (InBox(o, &n->box)) {
        *e = 0;
        return true;
      }
      *e = slabs.Entry(o, &n->box);
      return *e >= 0 && *e < length && *e < best;
    };
    float e0;
    if (consider(root, &e0)) {
      g_stack[top] = root;
      entry[top++] = e0;
    }
    while (top > 0) {
      --top;
      _AABB_BSP* n = g_stack[top];
      if (entry[top] > 0 && !(entry[top] < best)) continue;
      if (!IsLeaf(n)) {
        if (n->count == 2 && n->children[0] && n->children[1]) {
          float ea, eb;
          bool a = consider(n->children[0], &ea), b = consider(n->children[1], &eb);
          // The nearer one goes on top; on a tie the last child stays on top.
          _AABB_BSP* first = n->children[0];
          _AABB_BSP* second = n->children[1];
          if (a && b && ea < eb) std::swap(first, second), std::swap(ea, eb);
          if (!a) first = nullptr;
          if (!b) second = nullptr;
          if (a && b) {
            if (top + 2 > BSP_WALK_STACK) continue;
            g_stack[top] = first, entry[top++] = std::max(ea, eb);
            g_stack[top] = second, entry[top++] = std::min(ea, eb);
          } else if (a || b) {
            if (top + 1 > BSP_WALK_STACK) continue;
            g_stack[top] = a ? n->children[0] : n->children[1];
            entry[top++] = a ? ea : eb;
          }
        } else {
          for (DWORD i = 0; i < n->count && top < BSP_WALK_STACK; ++i) {
            float e;
            if (n->children[i] && consider(n->children[i], &e)) g_stack[top] = n->children[i], entry[top++] = e;
          }
        }
        continue;
      }
      if (!(n->typeBits & mask)) continue;
      bool skipped = false;
      for (int i = 0; i < skipCount && !skipped; ++i) skipped = skipList[i] == n;
      if (skipped) continue;
      const __3DCOORD* o = local.For(n);
      if (n->leafKind == BSP_LEAF_FACE && n->face) {
        float ft, u, v;
        if (CollideWithPlane(o, dir, n->face, &ft, &u, &v, nullptr) && ft >= 0 && ft <= best && IsOnTriangle(u, v)) {
          best = ft;
          result = n;
        }
      } else if (n->leafKind == BSP_LEAF_BOX) {
        float e = slabs.Entry(o, &n->box);
        if (e >= 0 && e < best) {
          best = e;
          result = n;
        }
      }
    }
  }
  if (t) *t = best;
  return result;
}

bool RayCasting(__3DCOORD* from, __3DCOORD* to, DWORD mask) {
  if (!pGroundBSP) return false;
  __3DCOORD dir = {to->x - from->x, to->y - from->y, to->z - from->z};
  Stack s;
  LocalPoint local(from);
  const RaySlabs slabs(&dir);
  s.Push(pGroundBSP);
  while (s.top > 0) {
    _AABB_BSP* n = s.Pop();
    const __3DCOORD* o = local.For(n);
    float e = slabs.Entry(o, &n->box);
    if (!((e >= 0 && e < 1) || IsInBoundBox(o, &n->box))) continue;
    if (!IsLeaf(n)) {
      s.PushChildren(n);
      continue;
    }
    if (!(n->typeBits & mask)) continue;
    if (n->leafKind == BSP_LEAF_BOX) return true;
    if (n->leafKind == BSP_LEAF_FACE && n->face) {
      float ft, u, v;
      if (CollideWithPlane(o, &dir, n->face, &ft, &u, &v, nullptr) && ft >= 0 && ft < 1 && IsOnTriangle(u, v))
        return true;
    }
  }
  return false;
}

bool IsVisiblePosition(__3DCOORD* a, __3DCOORD* b) { return !RayCasting(a, b, COLLISION_MASK_SIGHT); }
