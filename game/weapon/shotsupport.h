// What the gun, missile launcher, laser and blade share: the heat check on
// the owner's robot, knock-back by the rules of a network game, hit sounds
// by material, muzzle points, effect packages and reading the text lines of
// an init block.
#pragma once
#include <cstdarg>

#include "Engine/math/vector.h"
#include "platform/graphics/d3dtypes.h"
#include "platform/system/types.h"

struct CHARACTER;
struct OBJECT;
struct OBJECT_PACKAGE;
struct POINT_DUMMY;
struct _AABB_BSP;
class CWeaponHandler;

// Starts reading the arguments of a slot declared with "..." only (Fire):
// with no named parameter the list starts after the implicit object, which
// every compiler here handles; clang still warns that `this` is not a named
// parameter, so that one warning is silenced here alone.
#if defined(__clang__)
#define WEAPON_VA_START(args)                                                                    \
  _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Wvarargs\"") va_start(args, this); \
  _Pragma("clang diagnostic pop")
#else
#define WEAPON_VA_START(args) va_start(args, this)
#endif

namespace weaponshot {

// QueryWeaponGauge(heat, commit) of the owner's robot controller: 1 when the
// shot may go; 1 also when the owner has no robot controller (no gauge).
int QueryHeat(CWeaponHandler* handler, float heat, int commit);
// Pushes the victim for frames frames: on this machine outside a network
// game; in one only from the deciding side, through the network library.
void KnockBack(CHARACTER* victim, __3DCOORD push, int frames);
// Plays id at the point when id is above 0.
void PlayAt(int id, const __3DCOORD& at);
// Plays the handler's hit sound (its kind words 0 to 3) of the leaf's
// material index at the point.
void PlayHitSound(const CWeaponHandler* handler, _AABB_BSP* leaf, const __3DCOORD& at);
// The dummy's position through the part's world matrix; the matrix's
// translation without a dummy.
__3DCOORD MuzzlePoint(const OBJECT_PACKAGE* part, const POINT_DUMMY* dummy);
// The character whose own leaf this is; null for scenery or no leaf.
CHARACTER* LeafCharacter(const _AABB_BSP* leaf);
// Scales v to unit length: false (v unchanged) when it has none.
bool Unit(__3DCOORD* v);
// The rotation turning the unit vector from onto to, translated to at. A
// zero `to` gives the identity rotation.
D3DMATRIX TurnMatrix(const __3DCOORD& from, const __3DCOORD& to, const __3DCOORD& at);

// Object 0 of the effect package name (under "geom/effect/") in a new
// package, textures in EffectTexture, hidden; null when the file is not a
// valid package. Release with ReleaseObjectPackage(package, 1).
OBJECT_PACKAGE* LoadEffectObject(const char* name);

// The text lines of an init block after its numbers, read one by one and
// never past the block.
class CBlockLines {
 public:
  CBlockLines(const void* block, int size, int offset);
  // The next line into out (256 bytes); false (out empty) past the block.
  bool Next(char* out);

 private:
  const char* m_pData;
  int m_nSize;
  int m_nAt;
};

}  // namespace weaponshot

namespace weaponshot {
// ObjectDisappear, which lets the object's handlers fade it out; an object
// without handlers, which nothing would ever hide, is hidden at once.
void FadeOrHide(OBJECT* object);
}  // namespace weaponshot
