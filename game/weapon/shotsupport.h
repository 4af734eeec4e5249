// The small rules every weapon kind applies the same way: the heat check on
// a robot's gauge, knock-back by the rules of a network game, hit sounds by
// material, muzzle points, telling leaves apart, turn matrices, the texture
// a decal takes from a 2D animation, effect packages and reading the text
// lines of an init block.
#pragma once
#include <cstdarg>

#include "Engine/container/list.h"
#include "Engine/math/vector.h"
#include "platform/graphics/d3dtypes.h"
#include "platform/system/types.h"

struct CHARACTER;
struct OBJECT;
struct OBJECT_PACKAGE;
struct POINT_DUMMY;
struct _AABB_BSP;
class CWeaponHandler;
class CCharacterHandler;
struct TEXTURE;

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

// QueryWeaponGauge(heat, commit) of a robot controller: whether heat may be
// added now, and with commit set (on the deciding machine) adds it. 1 for a
// controller without a gauge (not a robot) or none.
int QueryGauge(CCharacterHandler* controller, float heat, int commit);
// The gauge of the handler's owner (QueryGauge of its controller).
int QueryHeat(CWeaponHandler* handler, float heat, int commit);
// Pushes the victim for frames frames: on this machine outside a network
// game; in one only from the deciding side, through the network library.
void KnockBack(CHARACTER* victim, __3DCOORD push, int frames);
// Plays id at the point when id is above 0.
void PlayAt(int id, const __3DCOORD& at);
// Plays the handler's hit sound (its kind words 0 to 3) of the leaf's
// material index at the point.
void PlayHitSound(const CWeaponHandler* handler, _AABB_BSP* leaf, const __3DCOORD& at);
// The same with the four hit sounds given.
void PlayHitSound(const int hitSounds[4], _AABB_BSP* leaf, const __3DCOORD& at);
// The dummy's position through the part's world matrix; the matrix's
// translation without a dummy.
__3DCOORD MuzzlePoint(const OBJECT_PACKAGE* part, const POINT_DUMMY* dummy);
// The character whose own leaf this is; null for scenery or no leaf.
CHARACTER* LeafCharacter(const _AABB_BSP* leaf);
// Whether the leaf is a face of the ground (it has a face).
bool IsGroundFace(const _AABB_BSP* leaf);
// The face normal of a ground-face leaf; (0, 1, 0) for any other.
__3DCOORD LeafNormal(const _AABB_BSP* leaf);
// The texture of the first frame of 2D animation number; null when the
// number is outside the table or the animation has no frame.
TEXTURE* FirstFrameTexture(int number);
// Scales v to unit length: false (v unchanged) when it has none.
bool Unit(__3DCOORD* v);
// The rotation turning the unit vector from onto to, translated to at. A
// zero `to` gives the identity rotation.
D3DMATRIX TurnMatrix(const __3DCOORD& from, const __3DCOORD& to, const __3DCOORD& at);

// The aimed shot of the ranged kinds. FirePressed: the fire command is held
// and the handler agrees to fire now (its QueryFire, which counts the
// shot). FireShotAt: the handler's fire at the target (a point or a
// direction, as its kind takes it), sent to the server during a network
// game, which fires it on every machine, else fired here.
bool FirePressed(CWeaponHandler* handler);
// The ranged kinds' QueryFire: when the handler is ready (its IsReady), the
// shot is counted from this frame (lastShot) and 1; else 0.
int TakeShot(CWeaponHandler* handler, DWORD* lastShot);
// The IsReady of the gun, missile launcher and grenade launcher: interval
// frames since lastShot, an owner that can act (motion state 16 cannot) and
// room on its gauge for heat.
int IsPacedShotReady(CWeaponHandler* handler, DWORD lastShot, int interval, float heat);
void FireShotAt(CWeaponHandler* handler, __3DCOORD* target);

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

// The back-th value from the tail of a handler's list of projectiles (0 the
// newest); null past the head.
template <typename T>
T ShotFromTail(const CList<T>& list, int back) {
  auto* n = list.GetTail();
  for (; n && back > 0; --back) n = n->prev;
  return n ? n->value : nullptr;
}
