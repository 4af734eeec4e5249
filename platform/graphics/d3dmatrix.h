// The 4 x 4 float matrix of the Direct3D records, in the row-vector
// convention: a point p is transformed as p times M, so the translation lies
// in _41, _42, _43. Entries are stored row by row; m[i][j] is _(i+1)(j+1).
#pragma once

struct D3DMATRIX {
  union {
    struct {
      float _11, _12, _13, _14;
      float _21, _22, _23, _24;
      float _31, _32, _33, _34;
      float _41, _42, _43, _44;
    };
    float m[4][4];
  };
};

static_assert(sizeof(D3DMATRIX) == 64, "D3DMATRIX is 16 packed floats");
