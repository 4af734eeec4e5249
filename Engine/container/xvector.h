// CXVector: no data of its own; its one global scales a point by a float.
#pragma once
#include "Engine/math/vector.h"

class CXVector {
 public:
  // v * f into out (out may be v).
  void Scale(const __3DCOORD* v, float f, __3DCOORD* out) const {
    out->x = v->x * f;
    out->y = v->y * f;
    out->z = v->z * f;
  }
};

extern CXVector XVector;
