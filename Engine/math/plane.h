// A plane as its normal and distance: a point p lies on the plane when
// normal . p == d (d carries the sign of the dot product).
#pragma once
#include "Engine/math/vector.h"

struct PLANE_EQUATION {
  float x;
  float y;
  float z;
  float d;
};

// Sets d so that the plane passes through the point, keeping the normal.
void SetPlaneOrientation(PLANE_EQUATION* p, const __3DCOORD* point);
void SetPlaneOrientation(PLANE_EQUATION* p, float x, float y, float z);
