// Matrix operations in the row-vector convention (point times matrix,
// translation in the fourth row), left-handed, projection depth 0..1.
//
// Rotation builders write only the entries they name, so a caller can keep
// a translation or a fourth column while it rebuilds the rotation. Angles are
// engine angles used as table indices (see angle.h); the tables must exist.
#pragma once
#include "Engine/math/matrix.h"
#include "Engine/math/vector.h"
#include "platform/system/types.h"

struct MOTION_BUFFER;

// Identity, all 16 entries.
void InitializeMatrix(D3DMATRIX* M);
// 3x3 = RotX(a) . RotY(b) . RotZ(c); nothing else is written.
void SetMatrix(WORD a, WORD b, WORD c, D3DMATRIX* M);
// 3x3 = RotY(b) . RotX(a) . RotZ(c); nothing else is written (view rotation).
void SetMatrixReversal(WORD a, WORD b, WORD c, D3DMATRIX* M);
// Rotation from the buffer's three float angles (negative ones get 2880 added
// and are written back), translation from the buffer's position.
void SetMatrix(D3DMATRIX* M, MOTION_BUFFER* m);
// Inverse of SetMatrix, in degrees.
void GetDegree(const D3DMATRIX* M, float* ax, float* ay, float* az);

// Out = A . B with A's fourth column taken as (0, 0, 0, 1); Out[4][4] = 1.
void MultiplyMatrix(const D3DMATRIX* A, const D3DMATRIX* B, D3DMATRIX* Out);
// 3x3 of Out = A . B^T; _14, _24, _34 = 0, _44 = 1; Out's translation kept.
void MultiplyReversalMatrix(const D3DMATRIX* A, const D3DMATRIX* B, D3DMATRIX* Out);
// 3x3 of Out = A^T . B; translation row = Sum(k=1..4) A[k][4] . B[k][j];
// _14, _24, _34 = 0, _44 = 1.
void MultiplyFromReversalMatrix(const D3DMATRIX* A, const D3DMATRIX* B, D3DMATRIX* Out);
// 3x3 of Out = A^T . B; no translation; _14, _24, _34 = 0, _44 = 1.
void GetMatrixGap(const D3DMATRIX* A, const D3DMATRIX* B, D3DMATRIX* Out);
// Scales the first two columns to unit length (fastsqrt) and sets the third
// to their cross product. The second is not made perpendicular to the first.
void NormalizeMatrix(D3DMATRIX* M);

// out = in . M with the translation; out may be in.
void VectorTransform(const __3DCOORD* in, const D3DMATRIX* M, __3DCOORD* out);
// out = in . M without the translation; out may be in.
void VertexRotate(const __3DCOORD* in, const D3DMATRIX* M, __3DCOORD* out);

// Rotation by angle (engine units counted from 0) about the unit vector
// axis, into the 3x3 only. Angles from -5760 to 17279 stay in the tables.
void MakeRotationMatrix(D3DMATRIX* M, const __3DCOORD* axis, int angle);
// Rotation that turns the unit vector from into the unit vector to.
void MakeRotationMatrixAsVector(const __3DCOORD* from, const __3DCOORD* to, D3DMATRIX* M);
// Left-handed perspective projection with depth 0 at zn and 1 at zf; all 16
// entries are written.
void SetD3DProjectionMatrix(D3DMATRIX* M, float w, float h, float zn, float zf);
