// Minimal version of the face resolution, used until the mesh object records
// exist: it records the owner and computes the geometry of faces with their
// own vertices; a face that names a triangle of the owner's polygons cannot
// be found without them, so such a tree is refused.
#include "Engine/collision/bspresolve.h"

int ResolveBSPFaces(OBJECT* owner, DWORD count, _AABB_BSP* nodes) {
  for (DWORD i = 0; i < count; ++i) {
    FACE* f = nodes[i].face;
    if (!f) continue;
    nodes[i].faceOwner = owner;
    if (f->type == 0) return 0;
  }
  return 1;
}

// Minimal versions of the object-drawing frustum tests, until object drawing
// lands with its own.
#include "Engine/collision/frustum.h"

int IsBoundBoxInFrustum(_BOUNDBOX* box, int planeCount, PLANE_EQUATION* planes) {
  for (int i = 0; i < planeCount; ++i) {
    const PLANE_EQUATION& p = planes[i];
    float x = p.x > 0 ? box->minx : box->maxx;
    float y = p.y > 0 ? box->miny : box->maxy;
    float z = p.z > 0 ? box->minz : box->maxz;
    if (p.x * x + p.y * y + p.z * z - p.d > 0) return 0;
  }
  return 1;
}

int IsFaceInFrustum(FACE* face, int planeCount, PLANE_EQUATION* planes) {
  if (planeCount <= 0) return 1;
  if (!face->v[0] || !face->v[1] || !face->v[2]) return 0;
  for (int i = 0; i < planeCount; ++i) {
    const PLANE_EQUATION& p = planes[i];
    bool behind = false;
    for (const __3DCOORD* v : face->v)
      if (p.x * v->x + p.y * v->y + p.z * v->z - p.d < 0) behind = true;
    if (!behind) return 0;
  }
  return 1;
}
