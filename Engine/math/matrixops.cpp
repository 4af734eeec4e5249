/*
 * Builds, combines and takes apart matrices that act on row vectors: translation sits in the
 * fourth row, and in a product the left matrix applies first. Rotations come from three angles or
 * from an axis and an angle, and GetDegree turns a matrix back into angles. The trigonometry and
 * square-root tables must be built before the functions that read them are called. Several
 * functions write just the 3x3 part, so the caller has to set the rest, for example with
 * InitializeMatrix.
 */
#include "Engine/math/matrixops.h"

#include <cmath>

#include "Engine/math/angle.h"
#include "Engine/math/floathelp.h"
#include "Engine/motion/motionbuffer.h"

namespace {

// Writes the 3x3 rotation of the unit quaternion (x, y, z, w) for row vectors.
void SetRotationFromQuaternion(D3DMATRIX* M, float x, float y, float z, float w) {
  // A quarter turn about z has z = w = 0.7071, which gives _11 = 0 and _12 = 1, so the x axis
  // turns onto y. A quaternion that is not of unit length would distort the result.
  M->_11 = 1.0f - 2.0f * (y * y + z * z);
  M->_12 = 2.0f * (x * y + w * z);
  M->_13 = 2.0f * (x * z - w * y);
  M->_21 = 2.0f * (x * y - w * z);
  M->_22 = 1.0f - 2.0f * (x * x + z * z);
  M->_23 = 2.0f * (y * z + w * x);
  M->_31 = 2.0f * (x * z + w * y);
  M->_32 = 2.0f * (y * z - w * x);
  M->_33 = 1.0f - 2.0f * (x * x + y * y);
}

// Rotation by a half-angle table index h (index h + 2880 is h counted from 0)
// about the unit axis, into the 3x3 only.
void SetRotationFromHalfAngle(D3DMATRIX* M, const __3DCOORD& axis, int h) {
  // The one-turn offset allows negative half angles down to -2880 without leaving the table.
  float s = sin_ptr[h + V3D_ANGLE_TURN];
  float c = cos_ptr[h + V3D_ANGLE_TURN];
  SetRotationFromQuaternion(M, s * axis.x, s * axis.y, s * axis.z, c);
}

__3DCOORD Cross(const __3DCOORD& a, const __3DCOORD& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

void InitializeMatrix(D3DMATRIX* M) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) M->m[i][j] = (i == j) ? 1.0f : 0.0f;
}

// Turns about x by a, then y by b, then z by c. The arguments are table indices and must be below
// 11520; only the 3x3 is written.
void SetMatrix(WORD a, WORD b, WORD c, D3DMATRIX* M) {
  float sA = sin_ptr[a], cA = cos_ptr[a];
  float sB = sin_ptr[b], cB = cos_ptr[b];
  float sC = sin_ptr[c], cC = cos_ptr[c];
  M->_11 = cC * cB;
  M->_12 = sC * cB;
  M->_13 = -sB;
  M->_21 = sA * sB * cC - cA * sC;
  M->_22 = cA * cC + sA * sB * sC;
  M->_23 = sA * cB;
  M->_31 = cA * sB * cC + sA * sC;
  M->_32 = cA * sB * sC - sA * cC;
  M->_33 = cA * cB;
}

// Same angles as SetMatrix, but the turn about y comes first, then x, then z.
void SetMatrixReversal(WORD a, WORD b, WORD c, D3DMATRIX* M) {
  float sA = sin_ptr[a], cA = cos_ptr[a];
  float sB = sin_ptr[b], cB = cos_ptr[b];
  float sC = sin_ptr[c], cC = cos_ptr[c];
  M->_11 = cC * cB - sA * sB * sC;
  M->_12 = sA * sB * cC + sC * cB;
  M->_13 = -sB * cA;
  M->_21 = -sC * cA;
  M->_22 = cC * cA;
  M->_23 = sA;
  M->_31 = sB * cC + sA * sC * cB;
  M->_32 = sB * sC - sA * cC * cB;
  M->_33 = cB * cA;
}

void SetMatrix(D3DMATRIX* M, MOTION_BUFFER* m) {
  // One turn is added at most, so angles must not lie below -2880. The change stays in the
  // caller's buffer: -720 (-90 degrees) becomes 2160 (270 degrees).
  if (m->fAngleX < 0.0f) m->fAngleX += 2880.0f;
  if (m->fAngleY < 0.0f) m->fAngleY += 2880.0f;
  if (m->fAngleZ < 0.0f) m->fAngleZ += 2880.0f;
  SetMatrix(static_cast<WORD>(static_cast<int>(m->fAngleX)), static_cast<WORD>(static_cast<int>(m->fAngleY)),
            static_cast<WORD>(static_cast<int>(m->fAngleZ)), M);
  M->_41 = m->Position.x;
  M->_42 = m->Position.y;
  M->_43 = m->Position.z;
}

// Undoes SetMatrix for a pure rotation, but in degrees rather than table indices; GetV3DDegree
// converts them back.
void GetDegree(const D3DMATRIX* M, float* ax, float* ay, float* az) {
  float y = GetArcSin(-M->_13);
  *ay = y;
  // The exact comparison works because GetArcSin returns these very constants at its limits.
  if (y == 90.0f || y == -90.0f) {
    // Gimbal lock: with cos(y) = 0 only x - z (y = 90) or x + z (y = -90)
    // is determined. Report it all as x and z = 0, which SetMatrix turns
    // back into the same rotation.
    float s = (y > 0.0f) ? M->_21 : -M->_21;
    *ax = GetDegreeFromSinCos(s, M->_22);
    *az = 0.0f;
    return;
  }
  // _23 and _33 both carry the factor cos(y), which is divided out here. It cannot be 0: the
  // largest arcsine entry is about 88.2 degrees, whose cosine is about 0.03.
  float k = 1.0f / cos_ptr[static_cast<int>(y * 8.0f + 5760.0f)];
  *ax = GetDegreeFromSinCos(k * M->_23, k * M->_33);
  *az = GetDegreeFromSinCos(k * M->_12, k * M->_11);
}

// The products below read every input into a local first, so they stay right
// when Out is one of the inputs.

void MultiplyMatrix(const D3DMATRIX* A, const D3DMATRIX* B, D3DMATRIX* Out) {
  // A's fourth column is taken to be (0, 0, 0, 1) and is not read.
  D3DMATRIX a = *A, b = *B, r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  for (int j = 0; j < 3; ++j)
    r.m[3][j] = a.m[3][0] * b.m[0][j] + a.m[3][1] * b.m[1][j] + a.m[3][2] * b.m[2][j] + b.m[3][j];
  r.m[3][3] = 1.0f;
  *Out = r;
}

// A times the transpose of B, which for a rotation B means A followed by the inverse of B. Out
// keeps its own translation row.
void MultiplyReversalMatrix(const D3DMATRIX* A, const D3DMATRIX* B, D3DMATRIX* Out) {
  D3DMATRIX a = *A, b = *B;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Out->m[i][j] = a.m[i][0] * b.m[j][0] + a.m[i][1] * b.m[j][1] + a.m[i][2] * b.m[j][2];
  Out->_14 = Out->_24 = Out->_34 = 0.0f;
  Out->_44 = 1.0f;
}

// The transpose of A times B. With a fourth column of (0, 0, 0, 1) in A, the translation row comes
// out as B's.
void MultiplyFromReversalMatrix(const D3DMATRIX* A, const D3DMATRIX* B, D3DMATRIX* Out) {
  D3DMATRIX a = *A, b = *B;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Out->m[i][j] = a.m[0][i] * b.m[0][j] + a.m[1][i] * b.m[1][j] + a.m[2][i] * b.m[2][j];
  for (int j = 0; j < 3; ++j)
    Out->m[3][j] = a.m[0][3] * b.m[0][j] + a.m[1][3] * b.m[1][j] + a.m[2][3] * b.m[2][j] + a.m[3][3] * b.m[3][j];
  Out->_14 = Out->_24 = Out->_34 = 0.0f;
  Out->_44 = 1.0f;
}

// For rotations, the turn that leads from A to B: A times Out gives B. Translation is dropped.
void GetMatrixGap(const D3DMATRIX* A, const D3DMATRIX* B, D3DMATRIX* Out) {
  D3DMATRIX a = *A, b = *B;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Out->m[i][j] = a.m[0][i] * b.m[0][j] + a.m[1][i] * b.m[1][j] + a.m[2][i] * b.m[2][j];
  Out->_14 = Out->_24 = Out->_34 = 0.0f;
  Out->_41 = Out->_42 = Out->_43 = 0.0f;
  Out->_44 = 1.0f;
}

// Scales the first two columns to unit length and rebuilds the third as their cross product.
// Neither of the two may be zero, and they should already be perpendicular, as they are not
// straightened.
void NormalizeMatrix(D3DMATRIX* M) {
  float l1 = fastsqrt(M->_11 * M->_11 + M->_21 * M->_21 + M->_31 * M->_31);
  M->_11 /= l1;
  M->_21 /= l1;
  M->_31 /= l1;
  float l2 = fastsqrt(M->_12 * M->_12 + M->_22 * M->_22 + M->_32 * M->_32);
  M->_12 /= l2;
  M->_22 /= l2;
  M->_32 /= l2;
  M->_13 = M->_21 * M->_32 - M->_31 * M->_22;
  M->_23 = M->_31 * M->_12 - M->_11 * M->_32;
  M->_33 = M->_11 * M->_22 - M->_21 * M->_12;
}

void VectorTransform(const __3DCOORD* in, const D3DMATRIX* M, __3DCOORD* out) {
  __3DCOORD p = *in;
  out->x = p.x * M->_11 + p.y * M->_21 + p.z * M->_31 + M->_41;
  out->y = p.x * M->_12 + p.y * M->_22 + p.z * M->_32 + M->_42;
  out->z = p.x * M->_13 + p.y * M->_23 + p.z * M->_33 + M->_43;
}

void VertexRotate(const __3DCOORD* in, const D3DMATRIX* M, __3DCOORD* out) {
  __3DCOORD p = *in;
  out->x = p.x * M->_11 + p.y * M->_21 + p.z * M->_31;
  out->y = p.x * M->_12 + p.y * M->_22 + p.z * M->_32;
  out->z = p.x * M->_13 + p.y * M->_23 + p.z * M->_33;
}

void MakeRotationMatrix(D3DMATRIX* M, const __3DCOORD* axis, int angle) {
  // 90 degrees is 720 units, so the half angle is 360. An odd angle loses its last half unit.
  SetRotationFromHalfAngle(M, *axis, angle / 2);
}

void MakeRotationMatrixAsVector(const __3DCOORD* from, const __3DCOORD* to, D3DMATRIX* M) {
  __3DCOORD f = *from, t = *to;
  __3DCOORD n = Cross(f, t);
  // For unit vectors this is the sine of the angle between them and c is the cosine, so both
  // inputs must be normalized.
  float k = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  float c = f.x * t.x + f.y * t.y + f.z * t.z;
  __3DCOORD axis;
  float sine;
  if (k >= 0.001f) {
    axis = {n.x / k, n.y / k, n.z / k};
    sine = k;
  } else if (c > 0.0f) {
    // Same direction: identity 3x3 and a zero fourth column; the translation
    // row is left alone.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) M->m[i][j] = (i == j) ? 1.0f : 0.0f;
    return;
  } else {
    // Opposite directions: turn half a turn about an axis perpendicular to
    // from, taken against the coordinate axis on which from is smallest.
    float ax = std::fabs(f.x), ay = std::fabs(f.y), az = std::fabs(f.z);
    // On a tie the choice falls to one of the equally small axes, so for a unit vector the cross
    // product below stays well away from zero length.
    const __3DCOORD* least;
    if (ax < ay && ax < az)
      least = &AxisX;
    else if (ay <= ax && ay < az)
      least = &AxisY;
    else
      least = &AxisZ;
    __3DCOORD p = Cross(f, *least);
    float l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    axis = {p.x / l, p.y / l, p.z / l};
    sine = 0.0f;
    c = -1.0f;
  }
  // The arcsine only reaches 90 degrees, so the sign of c decides the rest. Opposite directions
  // end at -180, which is half angle -720.
  float a = GetArcSin(sine);
  float degrees;
  if (c > 0.0f)
    degrees = a;
  else if (sine > 0.0f)
    degrees = 180.0f - a;
  else
    degrees = -180.0f - a;
  SetRotationFromHalfAngle(M, axis, static_cast<int>(degrees * 8.0f) / 2);
}

void SetD3DProjectionMatrix(D3DMATRIX* M, float w, float h, float zn, float zf) {
  // Maps depth zn to 0 and zf to 1 after the divide by w, which _34 sets to z. With zn = 1 and zf
  // = 101, q is 1.01 and z = 101 gives (102.01 - 1.01) / 101 = 1. The two must differ.
  float q = zf / (zf - zn);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) M->m[i][j] = 0.0f;
  M->_11 = w;
  // The factor 4/3 makes equal w and h fit a 4:3 picture.
  M->_22 = h * 1.3333334f;
  M->_33 = q;
  M->_34 = 1.0f;
  M->_43 = -zn * q;
}
