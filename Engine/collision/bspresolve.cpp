// Finding each type-0 face's triangle among its owner's polygons.
#include "Engine/collision/bspresolve.h"

#include "Engine/object/object.h"

namespace {

// The polygon whose index list holds position k of the object's triangles
// counted across all its polygons, and the position within it; false when
// k lies beyond them or the triangle's vertices beyond the polygon's array.
bool FindTriangle(OBJECT* owner, DWORD triangle, POLYGON** polygon, DWORD* first) {
  std::uint64_t k = std::uint64_t(triangle) * 3;
  std::uint64_t before = 0;
  for (WORD i = 0; i < owner->polygonCount; ++i) {
    POLYGON& p = owner->polygons[i];
    if (k < before + p.indexCount) {
      DWORD at = DWORD(k - before);
      if (at + 2 >= p.indexCount || !p.indices) return false;
      *polygon = &p;
      *first = at;
      return true;
    }
    before += p.indexCount;
  }
  return false;
}

}  // namespace

int ResolveBSPFaces(OBJECT* owner, DWORD count, _AABB_BSP* nodes) {
  for (DWORD i = 0; i < count; ++i) {
    FACE* f = nodes[i].face;
    if (!f) continue;
    nodes[i].faceOwner = owner;
    if (f->type != 0) continue;
    POLYGON* p = nullptr;
    DWORD at = 0;
    if (!FindTriangle(owner, f->triangle, &p, &at)) return 0;
    V3DVERTEX_ARRAY* va = &p->vertices;
    // The vertices stay where the lock put them: the array's memory lives
    // as long as the polygon.
    bool locked = false;
    if (!va->locked) locked = LockVertexArray(va) != 0;
    for (int k = 0; k < 3; ++k) {
      WORD index = p->indices[at + k];
      auto* v = static_cast<BYTE*>(VERTEX_ACCESS(va, index));
      f->v[k] = v ? reinterpret_cast<__3DCOORD*>(v + va->positionOffset) : nullptr;
    }
    if (locked) UnlockVertexArray(va);
    if (!f->v[0] || !f->v[1] || !f->v[2]) return 0;
    f->material = &p->material;
    ComputeFaceGeometry(f);
  }
  return 1;
}
