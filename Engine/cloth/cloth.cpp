// One frame of cloth motion.
#include "Engine/cloth/cloth.h"

#include <cmath>

#include "Engine/math/angle.h"
#include "Engine/math/floathelp.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"

void SetExternalForce(__3DCOORD* force) {
  if (!force) force = &ExternalForce;
  *force = {0, -0.13f, 0};
}

namespace {
WORD Angle(float degrees) {
  // Whole degrees only: a swing below one degree turns nothing this frame.
  float whole = std::trunc(degrees);
  // Cloth parameters come from character files: a swing that grew beyond
  // the angle tables (or past any number) is taken modulo whole turns, so
  // the table look-up stays inside them.
  if (!std::isfinite(whole)) whole = 0;
  if (std::fabs(whole) > 360000.0f) whole = std::fmod(whole, 360.0f);
  int angle = int(whole) * V3D_ANGLE_UNITS_PER_DEGREE + V3D_ANGLE_TURN;
  if (angle < 0 || angle >= V3D_ANGLE_TABLE_SIZE) angle = AlignV3DDegree(angle);
  return WORD(angle);
}
}  // namespace

void SetClothMatrix(OBJECT_PACKAGE* package, __3DCOORD* force) {
  if (!package || !package->parent || !force) return;
  CLOTH_MOTION& c = package->cloth;
  D3DMATRIX& M = package->local;
  OBJECT_PACKAGE* P = package->parent;

  __3DCOORD a = {0, 0, 0};
  if (c.axis < 6) {
    const float* row = M.m[c.axis % 3];
    float sign = c.axis < 3 ? 1.0f : -1.0f;
    a = {sign * row[0], sign * row[1], sign * row[2]};
  }
  D3DMATRIX R;
  InitializeMatrix(&R);
  MultiplyFromReversalMatrix(&M, &P->world, &R);
  __3DCOORD offset = {package->x - P->x, package->y - P->y, package->z - P->z}, A;
  VectorTransform(&offset, &P->world, &A);

  __3DCOORD G = {a.x * c.length - (A.x - M._41) + force->x, a.y * c.length - (A.y - M._42) + c.weight * force->y,
                 a.z * c.length - (A.z - M._43) + force->z};
  float n2 = G.x * G.x + G.y * G.y + G.z * G.z;
  float n = n2 > 0 ? fastsqrt(n2) : 0.0f;
  float bend[3] = {0, 0, 0};
  if (n > 0) {
    __3DCOORD g = {G.x / n, G.y / n, G.z / n};
    __3DCOORD x = {a.y * g.z - a.z * g.y, a.z * g.x - a.x * g.z, a.x * g.y - a.y * g.x};
    bend[0] = GetArcSin(x.x), bend[1] = GetArcSin(x.y), bend[2] = GetArcSin(x.z);
  }
  for (int i = 0; i < 3; ++i) c.swing[i] = (1 - c.stiffness[i]) * bend[i] + c.damping * c.swing[i];
  c.swing[0] += GetArcSin(c.stiffness[0] * R._23);
  c.swing[1] += GetArcSin(c.stiffness[1] * R._31);
  c.swing[2] += GetArcSin(c.stiffness[2] * R._12);

  D3DMATRIX S;
  InitializeMatrix(&S);
  SetMatrix(Angle(c.swing[0]), Angle(c.swing[1]), Angle(c.swing[2]), &S);
  MultiplyMatrix(&M, &S, &package->world);
  if (n > 2.0f) NormalizeMatrix(&package->world);
  package->world._41 = A.x, package->world._42 = A.y, package->world._43 = A.z;
  M = package->world;
}
