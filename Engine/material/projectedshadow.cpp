// Projected shadows on the ground: the ground faces that face a direction
// become lit vertices whose texture coordinates project a shadow texture
// along it.
#include <cstring>
#include <vector>

#include "Engine/collision/aabbbsp.h"
#include "Engine/collision/collision.h"
#include "Engine/material/material.h"
#include "Engine/object/object.h"

namespace {
// Faces gathered for one projected-shadow polygon at most.
constexpr DWORD kMaxShadowFaces = 2048;
}  // namespace

// Each accepted face adds three vertices, so out needs room for 3 * count. Faces are skipped
// without leaving gaps, so the result can be less than that and is a multiple of 3.
DWORD MakeProjectedShadowVertex(DWORD count, _AABB_COLLISION* list, D3DLVERTEX* out, const __3DCOORD* direction,
                                const D3DMATRIX* m) {
  DWORD written = 0;
  for (DWORD i = 0; i < count; ++i) {
    _AABB_BSP* node = list[i].node;
    if (!node || node->leafKind != BSP_LEAF_FACE || !node->face) continue;
    FACE* f = node->face;
    if (!f->v[0] || !f->v[1] || !f->v[2]) continue;
    // With unit vectors, direction (0, -1, 0) gives -1 for a flat floor, which is kept, and 0 for
    // a vertical wall, which is dropped. Near edge-on faces go too, since they would smear the
    // texture.
    if (f->nx * direction->x + f->ny * direction->y + f->nz * direction->z >= -0.1f) continue;
    for (int k = 0; k < 3; ++k) {
      D3DLVERTEX& v = out[written++];
      v = D3DLVERTEX{f->v[k]->x, f->v[k]->y, f->v[k]->z, 0, 0xFFFFFFFF, 0, 0, 0};
      // Only the first two columns are used and nothing is divided by w, so m has to be an affine
      // projection.
      v.tu = v.x * m->_11 + v.y * m->_21 + v.z * m->_31 + m->_41;
      v.tv = v.x * m->_12 + v.y * m->_22 + v.z * m->_32 + m->_42;
    }
  }
  return written;
}

void MakeProjectedShadowPolygon(int planeCount, PLANE_EQUATION* planes, _BOUNDBOX*, POLYGON* polygon,
                                const __3DCOORD* direction, const D3DMATRIX* m) {
  if (!polygon) return;
  std::vector<_AABB_COLLISION> list(kMaxShadowFaces);
  DWORD found = pGroundBSP ? GetFrustumCollisionList(list.data(), pGroundBSP, planeCount, planes, kMaxShadowFaces) : 0;
  // The extra element keeps data() a real pointer when no face was found.
  std::vector<D3DLVERTEX> vertices(static_cast<std::size_t>(found) * 3 + 1);
  DWORD n = MakeProjectedShadowVertex(found, list.data(), vertices.data(), direction, m);
  // The old vertices go even when n is 0, so the polygon then draws nothing.
  ReleaseVertexArray(&polygon->vertices);
  MakeVertexArray(V3DFMT_LVERTEX, &polygon->vertices, n, 0, 1, 0);
  if (n && LockVertexArray(&polygon->vertices)) {
    std::memcpy(polygon->vertices.data, vertices.data(), sizeof(D3DLVERTEX) * n);
    UnlockVertexArray(&polygon->vertices);
  }
  polygon->meshType = V3DMESH_LIST;
  // At most 2048 * 3 = 6144, which fits a WORD.
  polygon->indexCount = static_cast<WORD>(n);
}
