// What the projectile weapon kinds (scatter gun, machine gun, bouncing shot,
// heavy gun) share beyond the rules of every kind (shotsupport.h): the
// checks of their init blocks, the rate-of-fire test, hit sparks, effect
// matrices and the handling of pooled model groups.
#pragma once
#include "Engine/math/vector.h"
#include "platform/graphics/d3dtypes.h"
#include "platform/system/types.h"
#include "game/weapon/shotsupport.h"

struct CHARACTER;
struct OBJECT_PACKAGE;
struct TEXTURE;
struct _AABB_BSP;
class CInitBlock;
class CObjectList;
class CWeaponHandler;

// The most copies a kind's pool or record ring may hold. Pool sizes come
// from the init block (life, interval, counts); a block whose numbers ask
// for more, or for none, is refused rather than allocated.
constexpr long kMaxShotPool = 4096;

// A pool size from the init block's numbers, in 64 bits; 0 when it lies
// outside 1 .. kMaxShotPool.
long CheckedPoolSize(long long n);

// Reads count text lines starting at offset into lines (256 bytes each);
// lines the block does not hold are left empty. The offset after the last
// line read.
int ReadShotLines(const CInitBlock& block, int offset, char (*lines)[256], int count);

// The four hit sounds and the two sound ids of a ranged kind's head (six
// int32 at offset) into the handler's kind words; false when the block is
// too short.
bool ReadShotSounds(const CInitBlock& block, int offset, CWeaponHandler* handler);

// The ranged kinds' IsReady: interval frames since the last shot, the
// controller's ready test (ROBOT_WEAPON_READY) and the heat.
int IsShotReady(CWeaponHandler* handler, DWORD lastShot, int interval, float heat);

// The push of a blast centred at centre on the victim: d = its position -
// centre, push = (d x k, d y k + 1.5, d z k) with k = scale / |d|. A victim
// exactly at the centre has no direction to be pushed in, so it is only
// lifted (the horizontal part is 0) instead of dividing by zero.
__3DCOORD BlastPush(const __3DCOORD& d, float scaleOverDistance, float distance);
// The owner's controller shows a hit spark at p (action 0x4000000).
void ShowHitSpark(CHARACTER* victim, const __3DCOORD& p);
// True when the character was drawn in the previous frame.
bool WasDrawnLastFrame(CHARACTER* character);
// The scene's visibility test of a leaf (IsBSPNodeVisible): a character's or
// scenery object's leaf when its owner was drawn in the previous frame or
// later; any other leaf always. Kept here so that the weapon kinds do not
// pull the whole scene pass into every program that links them.
bool IsLeafVisible(_AABB_BSP* leaf);

// The unit vector of v; (0, 0, -1) for a zero or non-finite vector.
__3DCOORD UnitOr(const __3DCOORD& v);
// The matrix of the character's aim part (its world matrix without one)
// with its translation moved to at.
D3DMATRIX AimMatrixAt(CHARACTER* character, const __3DCOORD& at);
// A pool of count copies of the effect package name (under geom/effect/);
// null for an empty name.
CObjectList* NewEffectPool(const char* name, int count);

// Pooled model groups (count packages from CObjectList::GetObjectA).
void PlaceGroup(OBJECT_PACKAGE* group, unsigned long count, const D3DMATRIX& m);
void MoveGroup(OBJECT_PACKAGE* group, unsigned long count, const __3DCOORD& p);
void ShowGroup(OBJECT_PACKAGE* group, unsigned long count);
void HideGroup(OBJECT_PACKAGE* group, unsigned long count);
// Marks the first object hidden (its state word 1).
void HideFirstObject(OBJECT_PACKAGE* group);
// True when the first object is hidden (or there is none).
bool FirstObjectHidden(const OBJECT_PACKAGE* group);
// Queues every package of the group whose object is not hidden.
void QueueGroup(OBJECT_PACKAGE* group, unsigned long count);
