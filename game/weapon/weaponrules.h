// The push of a blast as the flame thrower, grenade, hold laser and rocket
// apply it; the rules every weapon kind shares (heat gauge, hit sounds,
// knock-back, leaves, turn matrices) are weaponshot's.
#pragma once
#include "game/weapon/shotsupport.h"

namespace weaponrules {

using namespace weaponshot;

// The push away from a blast at centre that reaches radius: the character
// at p is pushed by (d x k, d y k + 1, d z k) with d = p - centre and
// k = (radius - |d|) x (2.5 / radius) / |d|. At the centre itself (|d| = 0)
// the push is straight up, without the sideways part.
__3DCOORD BlastPush(const __3DCOORD& centre, const __3DCOORD& p, float radius);

}  // namespace weaponrules
