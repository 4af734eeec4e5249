#include "Engine/math/vector.h"

#include "Engine/math/angle.h"
#include "platform/system/crand.h"

const __3DCOORD AxisX = {1.0f, 0.0f, 0.0f};
const __3DCOORD AxisY = {0.0f, 1.0f, 0.0f};
const __3DCOORD AxisZ = {0.0f, 0.0f, 1.0f};
const __3DCOORD AxisPositiveX = {1.0f, 0.0f, 0.0f};
const __3DCOORD AxisPositiveY = {0.0f, 1.0f, 0.0f};
const __3DCOORD AxisPositiveZ = {0.0f, 0.0f, 1.0f};
const __3DCOORD AxisNegativeX = {-1.0f, 0.0f, 0.0f};
const __3DCOORD AxisNegativeY = {0.0f, -1.0f, 0.0f};
const __3DCOORD AxisNegativeZ = {0.0f, 0.0f, -1.0f};
const __3DCOORD ZeroVector = {0.0f, 0.0f, 0.0f};

void GetRandomVector(const __3DCOORD* center, float r, __3DCOORD* out) {
  // Two draws in this order: the game's random sequences depend on it.
  int i = plat::Rand() % V3D_ANGLE_TURN;
  int j = plat::Rand() % V3D_ANGLE_TURN;
  __3DCOORD c = *center;
  out->x = c.x + r * cos_ptr[i] * cos_ptr[j];
  out->y = c.y + r * sin_ptr[i] * cos_ptr[j];
  out->z = c.z - r * sin_ptr[j];
}
