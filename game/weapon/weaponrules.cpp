#include "game/weapon/weaponrules.h"

#include <cmath>

#include "Engine/anim2d/anim2d.h"
#include "Engine/collision/aabbbsp.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/sound/sound.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/effect/eventscript.h"
#include "game/shell/pending.h"
#include "game/world/character.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"

namespace weaponrules {

__3DCOORD MuzzlePoint(const OBJECT_PACKAGE* part, const POINT_DUMMY* dummy) {
  __3DCOORD p = {0, 0, 0};
  if (!part) return p;
  if (!dummy) return {part->world._41, part->world._42, part->world._43};
  VectorTransform(&dummy->position, &part->world, &p);
  return p;
}

int QueryGauge(CCharacterHandler* controller, float heat, int commit) {
  auto* robot = dynamic_cast<CCH_Robot*>(controller);
  return robot ? robot->QueryWeaponGauge(heat, commit) : 1;
}

void PlayHitSound(const int hitSounds[4], _AABB_BSP* leaf, const __3DCOORD& at) {
  int index = GetBSPMtlSoundIndex(leaf);
  if (index < 0 || index > 3) return;
  if (hitSounds[index] > 0) PlaySoundA(hitSounds[index], at.x, at.y, at.z);
}

void KnockBack(CHARACTER* victim, const __3DCOORD& push, int frames) {
  __3DCOORD p = push;
  if (!NET_bInitialized)
    AddES_Splash(victim, &p, frames);
  else if (bServerSystem)
    NET_Effect_KnockBack(victim, &p, static_cast<unsigned char>(frames));
}

__3DCOORD BlastPush(const __3DCOORD& centre, const __3DCOORD& p, float radius) {
  __3DCOORD d = {p.x - centre.x, p.y - centre.y, p.z - centre.z};
  float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(length > 0.0f) || !(radius > 0.0f)) return {0, 1.0f, 0};
  float k = (radius - length) * (2.5f / radius) / length;
  return {d.x * k, d.y * k + 1.0f, d.z * k};
}

CHARACTER* LeafCharacter(_AABB_BSP* leaf) {
  if (!leaf || leaf->nodeKind != BSP_NODE_CHARACTER) return nullptr;
  return static_cast<CHARACTER*>(leaf->owner);
}

bool IsGroundFace(const _AABB_BSP* leaf) { return leaf && leaf->leafKind == BSP_LEAF_FACE && leaf->face; }

TEXTURE* FirstFrameTexture(int number) {
  if (!pAnimate || number < 0 || number >= wAnimateCount) return nullptr;
  const ANIMATE& a = pAnimate[number];
  return a.frameCount > 0 && a.frames ? a.frames[0].tex.texture : nullptr;
}

void TurnMatrix(const __3DCOORD& axis, const __3DCOORD& to, const __3DCOORD& at, D3DMATRIX* out) {
  InitializeMatrix(out);
  MakeRotationMatrixAsVector(&axis, &to, out);
  out->_41 = at.x, out->_42 = at.y, out->_43 = at.z;
}

}  // namespace weaponrules
