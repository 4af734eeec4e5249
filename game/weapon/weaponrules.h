// The small rules every ranged weapon kind applies the same way: where a
// muzzle is in the world, asking the owner's heat gauge, the hit sound of a
// surface, knocking a victim back, telling leaves apart and the texture a
// decal takes from a 2D animation.
#pragma once
#include "platform/graphics/d3dmatrix.h"
#include "platform/system/types.h"

struct CHARACTER;
struct OBJECT_PACKAGE;
struct POINT_DUMMY;
struct TEXTURE;
struct _AABB_BSP;
struct __3DCOORD;
class CCharacterHandler;

// Starts reading the arguments of a slot declared with (...) alone, which
// has no named parameter to hand to va_start.
#define WEAPON_VA_START(ap)                                  \
  _Pragma("GCC diagnostic push")                             \
  _Pragma("GCC diagnostic ignored \"-Wvarargs\"")            \
  __builtin_va_start(ap, 0);                                 \
  _Pragma("GCC diagnostic pop")

namespace weaponrules {

// The dummy's point in the world (the part's matrix applied); the part's own
// translation without a dummy; the origin without a part.
__3DCOORD MuzzlePoint(const OBJECT_PACKAGE* part, const POINT_DUMMY* dummy);
// The owner's heat gauge: whether heat may be added now, and with commit
// set (on the deciding machine) adds it. A controller without a gauge allows
// every shot.
int QueryGauge(CCharacterHandler* controller, float heat, int commit);
// Plays the hit sound of the leaf's material (one of the four hit sounds,
// when above 0) at the point.
void PlayHitSound(const int hitSounds[4], _AABB_BSP* leaf, const __3DCOORD& at);
// Pushes the victim by push for frames frames: here in a game without a
// network, or through the network from the deciding machine.
void KnockBack(CHARACTER* victim, const __3DCOORD& push, int frames);
// The push away from a blast at centre that reaches radius: the character
// at p is pushed by (d x k, d y k + 1, d z k) with d = p - centre and
// k = (radius - |d|) x (2.5 / radius) / |d|. At the centre itself (|d| = 0)
// the push is straight up, without the sideways part.
__3DCOORD BlastPush(const __3DCOORD& centre, const __3DCOORD& p, float radius);
// The character whose own leaf this is; null for scenery or no leaf.
CHARACTER* LeafCharacter(_AABB_BSP* leaf);
// Whether the leaf is a face of the ground (it has a plane).
bool IsGroundFace(const _AABB_BSP* leaf);
// The texture of the first frame of 2D animation number; null when the
// number is outside the table or the animation has no frame.
TEXTURE* FirstFrameTexture(int number);
// The matrix rotation (3x3) that turns the axis onto the unit vector to,
// with translation at; the fourth column as the identity's.
void TurnMatrix(const __3DCOORD& axis, const __3DCOORD& to, const __3DCOORD& at, D3DMATRIX* out);

}  // namespace weaponrules
