/*
 * Supplies the steps shared by several projectile weapons, from reading and checking init blocks
 * to drawing pooled models. The model helpers communicate through the hidden flag in an object's
 * state: HideGroup and HideFirstObject set it, QueueGroup skips packages that carry it, and
 * FirstObjectHidden lets a weapon see when a group can be reused. The helpers keep no state of
 * their own.
 */
#include "game/weapon/shotcommon.h"

#include <cmath>
#include <new>

#include "Engine/anim2d/anim2d.h"
#include "Engine/cache/objectresource.h"
#include "Engine/collision/aabbbsp.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/sound/sound.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/eventscript.h"
#include "game/objhandler/initblock.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"

// The range is tested before the cast, so a huge value cannot be cut down to a valid one: 4096
// passes and 4097 gives 0.
long CheckedPoolSize(long long n) { return n >= 1 && n <= kMaxShotPool ? static_cast<long>(n) : 0; }

// Each line is emptied before the read, so callers recognise a missing one by its empty text;
// there is no error result.
int ReadShotLines(const CInitBlock& block, int offset, char (*lines)[256], int count) {
  for (int i = 0; i < count; ++i) {
    lines[i][0] = 0;
    offset += block.Name(offset, lines[i]);
  }
  return offset;
}

// Words read before a failure stay changed in the handler.
bool ReadShotSounds(const CInitBlock& block, int offset, CWeaponHandler* h) {
  for (int i = 0; i < 6; ++i)
    if (!block.Int(offset + 4 * i, &h->m_nKindWords[i])) return false;
  return true;
}

// All three tests must pass, and heat is queried last. A handler without a controller skips the
// controller's test.
int IsShotReady(CWeaponHandler* h, DWORD lastShot, int interval, float heat) {
  if (GetFrameGap(lastShot, dwV3DCurrentFrameTick) < interval) return 0;
  if (h->m_pController && !h->m_pController->IsReady(ROBOT_WEAPON_READY)) return 0;
  return weaponshot::QueryHeat(h, heat, 0) ? 1 : 0;
}

__3DCOORD BlastPush(const __3DCOORD& d, float scale, float distance) {
  // Written as a negated comparison so that NaN also takes this branch.
  if (!(distance > 0) || !std::isfinite(distance)) return {0, 1.5f, 0};
  // The caller passes the length of d, so scale is the strength of the push before the lift. For d
  // = (3, 0, 4), distance 5 and scale 10, k is 2 and the push is (6, 1.5, 8).
  float k = scale / distance;
  return {d.x * k, d.y * k + 1.5f, d.z * k};
}

void ShowHitSpark(CHARACTER* victim, const __3DCOORD& p) {
  if (victim && victim->controller)
    victim->controller->Action(0x4000000, static_cast<double>(p.x), static_cast<double>(p.y),
                               static_cast<double>(p.z));
}

bool WasDrawnLastFrame(CHARACTER* c) { return c && c->lastDrawn >= dwV3DPreviousFrameTick; }

bool IsLeafVisible(_AABB_BSP* leaf) {
  if (!leaf) return true;
  // The node kind decides what owner points to, so it must be checked before the cast.
  if (leaf->nodeKind == BSP_NODE_CHARACTER) return WasDrawnLastFrame(static_cast<CHARACTER*>(leaf->owner));
  if (leaf->nodeKind == BSP_NODE_FILE) {
    auto* o = static_cast<OBJECT*>(leaf->owner);
    return o && o->lastDrawnTick >= dwV3DPreviousFrameTick;
  }
  return true;
}

__3DCOORD UnitOr(const __3DCOORD& v) {
  float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Very large components also end here: 1e20 squared overflows a float, and the length becomes
  // infinite.
  if (!(l > 0) || !std::isfinite(l)) return {0, 0, -1};
  return {v.x / l, v.y / l, v.z / l};
}

D3DMATRIX AimMatrixAt(CHARACTER* c, const __3DCOORD& at) {
  D3DMATRIX m = c->aimPart ? c->aimPart->world : c->world;
  m._41 = at.x, m._42 = at.y, m._43 = at.z;
  return m;
}

CObjectList* NewEffectPool(const char* name, int count) {
  // Callers must be ready for a null pool, which here means the effect is simply absent.
  if (!name || !name[0] || count <= 0) return nullptr;
  return new (std::nothrow) CObjectList(GetEffectPAKPath(name), &EffectTexture, count);
}

void PlaceGroup(OBJECT_PACKAGE* g, unsigned long n, const D3DMATRIX& m) {
  for (unsigned long i = 0; g && i < n; ++i) g[i].world = m;
}

void MoveGroup(OBJECT_PACKAGE* g, unsigned long n, const __3DCOORD& p) {
  for (unsigned long i = 0; g && i < n; ++i) g[i].world._41 = p.x, g[i].world._42 = p.y, g[i].world._43 = p.z;
}

void ShowGroup(OBJECT_PACKAGE* g, unsigned long n) {
  for (unsigned long i = 0; g && i < n; ++i)
    for (OBJECT* o = g[i].objects; o; o = o->next) ObjectAppear(o);
}

void HideGroup(OBJECT_PACKAGE* g, unsigned long n) {
  // Adds the flag to every object and keeps the other state bits, whereas HideFirstObject replaces
  // the whole state word of one object.
  for (unsigned long i = 0; g && i < n; ++i)
    for (OBJECT* o = g[i].objects; o; o = o->next) o->state |= OBJ_STATE_HIDDEN;
}

void HideFirstObject(OBJECT_PACKAGE* g) {
  if (g && g->objects) g->objects->state = OBJ_STATE_HIDDEN;
}

bool FirstObjectHidden(const OBJECT_PACKAGE* g) {
  return !g || !g->objects || (g->objects->state & OBJ_STATE_HIDDEN) != 0;
}

void QueueGroup(OBJECT_PACKAGE* g, unsigned long n) {
  for (unsigned long i = 0; g && i < n; ++i) {
    OBJECT_PACKAGE& p = g[i];
    // The first object decides for its whole package, and each package is judged separately.
    if (!p.objects || (p.objects->state & OBJ_STATE_HIDDEN)) continue;
    NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(&p),
                      reinterpret_cast<std::uintptr_t>(&p.world), 0, 0, 0);
  }
}
