/*
 * Finds what a character aims at and fires its weapons. TryCharacterAimming turns the crosshair's
 * hit into a target and a direction, while FireWeapon takes a target point and chooses by weapon
 * kind what the shot carries: victim slots, a direction, nothing or a point. A weapon is asked
 * whether it can fire before any shot is prepared. In a network game the shot goes out through a
 * NET_ call in place of the handler's own Fire, so each kind needs both routes kept alike.
 */
#include "game/world/firing.h"

#include <cmath>
#include <vector>

#include "Engine/camera/camera.h"
#include "Engine/math/vector.h"
#include "Engine/object/object.h"
#include "Engine/render/renderstate.h"
#include "net/game/netquarn.h"
#include "net/game/weaponkind.h"
#include "game/weapon/missile.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/charweapon.h"
#include "game/world/queries.h"
#include "game/world/robot.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventhandlers.h"
#include "game/effect/eventscript.h"
#include "game/effect/scriptlist.h"
#include "game/effect/crosshairs.h"

namespace {

bool Normalise(__3DCOORD* v) {
  float l = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  // Written as a negated test so that a NaN length fails too; on failure the vector is left as it
  // was.
  if (!(l > 0) || !std::isfinite(l)) return false;
  v->x /= l, v->y /= l, v->z /= l;
  return true;
}

__3DCOORD CameraForward() {
  // With row vectors the third column of the view matrix is the camera's forward axis in world
  // space.
  __3DCOORD f = {matrix2._13, matrix2._23, matrix2._33};
  Normalise(&f);
  return f;
}

// The non-NPC character other than the shooter whose box centre lies
// nearest to the point; null when there is none.
CHARACTER* NearestTarget(CHARACTER* shooter, const __3DCOORD& p) {
  CHARACTER* best = nullptr;
  // Compared with squared distances, so only centres within about 1000 units of the point qualify.
  float bound = 999999.0f;
  for (auto* n = PlayerList.GetHead(); n; n = n->next) {
    CHARACTER* c = n->value;
    if (!c || c == shooter || c->npc) continue;
    const _BOUNDBOX& b = c->leaf.box;
    float dx = (b.minx + b.maxx) * 0.5f - p.x, dy = (b.miny + b.maxy) * 0.5f - p.y, dz = (b.minz + b.maxz) * 0.5f - p.z;
    float d = dx * dx + dy * dy + dz * dz;
    if (d < bound) bound = d, best = c;
  }
  return best;
}

}  // namespace

_AABB_BSP* TryCharacterAimming(CHARACTER* c, CCrosshairs* crosshairs, __3DCOORD* target, __3DCOORD* direction, int) {
  if (!c || !target || !direction) return nullptr;
  // The translation row of the aim part's matrix is the origin, or that of the character itself
  // when it has no aim part.
  const D3DMATRIX& m = c->aimPart ? c->aimPart->world : c->world;
  __3DCOORD origin = {m._41, m._42, m._43};
  __3DCOORD hit = {0, 0, 0};
  _AABB_BSP* leaf = crosshairs ? crosshairs->Aim(&hit) : nullptr;
  __3DCOORD forward = CameraForward();
  if (leaf) {
    *target = hit;
    // A hit exactly at the origin has no direction, so the camera's forward axis stands in.
    __3DCOORD d = {hit.x - origin.x, hit.y - origin.y, hit.z - origin.z};
    *direction = Normalise(&d) ? d : forward;
  } else {
    *direction = forward;
    *target = {origin.x + 10000 * forward.x, origin.y + 10000 * forward.y, origin.z + 10000 * forward.z};
  }
  if (c->controller && c->controller->IsReady(ROBOT_AIM)) {
    SetCharacterDirection(c, &forward);
    SetCharacterDirection(c, 1440 - ViewP);
  }
  return leaf;
}

void FireWeapon(CHARACTER* c, __3DCOORD* target) {
  if (!c || !target || !c->currentWeapon) return;
  CWeaponHandler* h = c->currentWeapon->handler;
  if (!h || !h->QueryFire(0)) return;
  switch (h->GetType()) {
    case WEAPON_KIND_MISSILE: {
      // The victim is the one nearest to the target point, not to the shooter; with nobody in
      // reach no missile leaves.
      CHARACTER* victim = NearestTarget(c, *target);
      if (!victim) return;
      int count = GetMissileTubeCount(h);
      if (count <= 0) return;
      // Each tube gets the same victim: 4 tubes against slot 3 give 3, 3, 3, 3.
      std::vector<unsigned char> slots(static_cast<size_t>(count), static_cast<unsigned char>(victim->slot));
      if (NET_bInitialized)
        NET_FireMissiles(h, count, slots.data());
      else
        h->Fire(count, slots.data());
      return;
    }
    case WEAPON_KIND_LASER:
    case WEAPON_KIND_ROCKET: {
      __3DCOORD aim, jitter;
      // These kinds fly along the character's own aiming vector and do not use target. The random
      // change alters the vector's length, so it is made a unit vector again.
      GetCharacterAimmingVector(c, &aim);
      GetRandomVector(&aim, 0.05f, &jitter);
      Normalise(&jitter);
      if (NET_bInitialized)
        NET_FirePoint(h, &jitter);
      else
        h->Fire(&jitter);
      return;
    }
    case WEAPON_KIND_FLAME:
    case WEAPON_KIND_GRENADE:
      if (NET_bInitialized)
        NET_FireNoData(h);
      else
        h->Fire();
      return;
    default: {
      float spread = 0.1f * std::sqrt(target->x * target->x + target->y * target->y + target->z * target->z);
      __3DCOORD point;
      GetRandomVector(target, spread, &point);
      if (NET_bInitialized)
        NET_FirePoint(h, &point);
      else
        h->Fire(&point);
      return;
    }
  }
}

void MeleeAttack(CHARACTER* c) {
  if (!c) return;
  CWeaponHandler* h = GetWeaponHandler(c, WEAPON_KIND_BLADE, 0);
  // Any answer other than exactly 1 counts as not ready.
  if (!h || h->IsReady(0) != 1) return;
  if (NET_bInitialized)
    NET_FireByte(h, 40);
  else
    h->Fire(40);
}
