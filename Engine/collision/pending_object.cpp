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

