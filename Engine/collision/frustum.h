// The box-in-frustum and face-in-frustum tests that the frustum query culls
// with. In front of a plane (a, b, c, d) means a x + b y + c z - d > 0.
#pragma once
#include "Engine/collision/aabbbsp.h"
#include "Engine/math/plane.h"

// 0 when the box lies wholly in front of any plane, else 1.
int IsBoundBoxInFrustum(_BOUNDBOX* box, int planeCount, PLANE_EQUATION* planes);
// 1 when planeCount <= 0; 0 when for some plane no vertex lies strictly
// behind it; else 1.
int IsFaceInFrustum(FACE* face, int planeCount, PLANE_EQUATION* planes);
