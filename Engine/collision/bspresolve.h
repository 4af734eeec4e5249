// Resolution of the face leaves read with an owner object: a type-0 face
// finds its triangle among the owner's polygons.
#pragma once
#include "Engine/collision/aabbbsp.h"

// Records the owner in every face leaf; a type-0 face gets the vertices of
// its triangle in the owning polygon's vertex array and that polygon's
// material; every face gets its geometry. Returns 0 when a triangle number
// lies beyond the object's polygons.
int ResolveBSPFaces(OBJECT* owner, DWORD count, _AABB_BSP* nodes);
