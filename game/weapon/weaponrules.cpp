/*
 * Computes a blast's push, which weakens linearly with distance and gains a constant lift.
 */
#include "game/weapon/weaponrules.h"

#include <cmath>

namespace weaponrules {

__3DCOORD BlastPush(const __3DCOORD& centre, const __3DCOORD& p, float radius) {
  __3DCOORD d = {p.x - centre.x, p.y - centre.y, p.z - centre.z};
  float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(length > 0.0f) || !(radius > 0.0f)) return {0, 1.0f, 0};
  // With radius 10 and distance 4, k is 6 x 0.25 / 4 = 0.375, a push of 1.5 before the lift.
  float k = (radius - length) * (2.5f / radius) / length;
  return {d.x * k, d.y * k + 1.0f, d.z * k};
}

}  // namespace weaponrules
