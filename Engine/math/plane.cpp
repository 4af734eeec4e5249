#include "Engine/math/plane.h"

void SetPlaneOrientation(PLANE_EQUATION* p, const __3DCOORD* point) {
  SetPlaneOrientation(p, point->x, point->y, point->z);
}

void SetPlaneOrientation(PLANE_EQUATION* p, float x, float y, float z) { p->d = p->x * x + p->y * y + p->z * z; }
