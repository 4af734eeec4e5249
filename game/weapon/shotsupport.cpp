/*
 * Gathers the checks a shot passes before it leaves and the lookups made once it strikes
 * something. For the ranged kinds, FirePressed asks the handler's QueryFire, which goes through
 * TakeShot to IsReady and stamps the frame tick; IsPacedShotReady measures the next interval from
 * that stamp. NET_bInitialized and bServerSystem choose between acting on this machine and going
 * through the network library. After a hit, the struck BSP leaf yields a sound, a normal or a
 * character.
 */
#include "game/weapon/shotsupport.h"

#include <cmath>
#include <cstring>

#include "Engine/anim2d/anim2d.h"
#include "Engine/collision/aabbbsp.h"
#include "Engine/file/fileservice.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/pakfile.h"
#include "Engine/sound/sound.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/controls/commandbits.h"
#include "game/effect/eventscript.h"
#include "game/input/input.h"
#include "net/game/netquarn.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/firing.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"

namespace weaponshot {

// The key bit is tested first because QueryFire may count a shot; asking it with the key up would
// start the interval with nothing fired.
bool FirePressed(CWeaponHandler* handler) { return (dwCurrentFrameKey & CMD_FIRE) && handler->QueryFire(0); }

int TakeShot(CWeaponHandler* handler, DWORD* lastShot) {
  if (!handler->IsReady(0)) return 0;
  *lastShot = dwV3DCurrentFrameTick;
  return 1;
}

int IsPacedShotReady(CWeaponHandler* handler, DWORD lastShot, int interval, float heat) {
  // A gap equal to interval passes: with interval 10, a gap of 9 is refused and 10 goes on to the
  // next test.
  if (GetFrameGap(lastShot, dwV3DCurrentFrameTick) < interval) return 0;
  if (handler->m_pCharacter && handler->m_pCharacter->motionState == 16) return 0;
  // Commit is 0, so asking for readiness adds no heat, however often it is done.
  return QueryHeat(handler, heat, 0);
}

void FireShotAt(CWeaponHandler* handler, __3DCOORD* target) {
  if (NET_bInitialized)
    NET_FirePoint(handler, target);
  else
    handler->Fire(target);
}

int QueryGauge(CCharacterHandler* controller, float heat, int commit) {
  // The cast gives null both for a null controller and for one that isn't a robot, so either may
  // always fire. QueryHeat relies on this when it has no handler.
  auto* robot = dynamic_cast<CCH_Robot*>(controller);
  return robot ? robot->QueryWeaponGauge(heat, commit) : 1;
}

int QueryHeat(CWeaponHandler* handler, float heat, int commit) {
  return QueryGauge(handler ? handler->m_pController : nullptr, heat, commit);
}

// In a network game a machine that isn't the server does nothing here. The frame count travels as
// one byte, so keep it within 0 to 255.
void KnockBack(CHARACTER* victim, __3DCOORD push, int frames) {
  if (!victim) return;
  if (!NET_bInitialized)
    AddES_Splash(victim, &push, frames);
  else if (bServerSystem)
    NET_Effect_KnockBack(victim, &push, static_cast<unsigned char>(frames));
}

void PlayAt(int id, const __3DCOORD& at) {
  if (id > 0) PlaySoundA(id, at.x, at.y, at.z);
}

void PlayHitSound(const CWeaponHandler* handler, _AABB_BSP* leaf, const __3DCOORD& at) {
  if (!handler || !leaf) return;
  int index = GetBSPMtlSoundIndex(leaf);
  // Only kind words 0 to 3 are hit sounds, though the array holds six; any other index stays
  // silent.
  if (index < 0 || index > 3) return;
  PlayAt(handler->m_nKindWords[index], at);
}

void PlayHitSound(const int hitSounds[4], _AABB_BSP* leaf, const __3DCOORD& at) {
  if (!hitSounds || !leaf) return;
  int index = GetBSPMtlSoundIndex(leaf);
  if (index < 0 || index > 3) return;
  PlayAt(hitSounds[index], at);
}

__3DCOORD MuzzlePoint(const OBJECT_PACKAGE* part, const POINT_DUMMY* dummy) {
  // Without a part the result is the world origin, which looks like a real point; a caller that
  // cares must test the part itself.
  if (!part) return {0, 0, 0};
  if (!dummy) return {part->world._41, part->world._42, part->world._43};
  __3DCOORD out;
  VectorTransform(&dummy->position, &part->world, &out);
  return out;
}

CHARACTER* LeafCharacter(const _AABB_BSP* leaf) {
  // The owner pointer is untyped, so the node kind must confirm a character before the cast.
  if (!leaf || leaf->nodeKind != BSP_NODE_CHARACTER) return nullptr;
  return static_cast<CHARACTER*>(leaf->owner);
}

// Testing the face pointer as well as the kind lets LeafNormal read the face without a check of
// its own.
bool IsGroundFace(const _AABB_BSP* leaf) { return leaf && leaf->leafKind == BSP_LEAF_FACE && leaf->face; }

__3DCOORD LeafNormal(const _AABB_BSP* leaf) {
  if (!IsGroundFace(leaf)) return {0, 1, 0};
  return {leaf->face->nx, leaf->face->ny, leaf->face->nz};
}

TEXTURE* FirstFrameTexture(int number) {
  if (!pAnimate || number < 0 || number >= wAnimateCount) return nullptr;
  const ANIMATE& a = pAnimate[number];
  return a.frameCount > 0 && a.frames ? a.frames[0].tex.texture : nullptr;
}

bool Unit(__3DCOORD* v) {
  float l = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  // Written as !(l > 0) so that NaN fails too; isfinite rejects a length that overflowed. For (3,
  // 0, 4) the length is 5 and v becomes (0.6, 0, 0.8).
  if (!(l > 0) || !std::isfinite(l)) return false;
  v->x /= l, v->y /= l, v->z /= l;
  return true;
}

D3DMATRIX TurnMatrix(const __3DCOORD& from, const __3DCOORD& to, const __3DCOORD& at) {
  D3DMATRIX m;
  InitializeMatrix(&m);
  __3DCOORD t = to;
  if (Unit(&t)) MakeRotationMatrixAsVector(&from, &t, &m);
  // Set after the rotation is built, so the translation holds whatever that call left in this row.
  m._41 = at.x, m._42 = at.y, m._43 = at.z;
  return m;
}

OBJECT_PACKAGE* LoadEffectObject(const char* name) {
  if (!name || !name[0]) return nullptr;
  CPAKFile pak(0, GetEffectPAKPath(name));
  if (!pak.IsPAKValid() || pak.GetObjectCount() == 0) return nullptr;
  auto* package = new OBJECT_PACKAGE;
  InitObjectPackage(package);
  if (!pak.LoadObjectPackage(0, package, &EffectTexture, 0)) {
    // A failed load may leave the package partly filled, so it is released rather than just
    // dropped.
    ReleaseObjectPackage(package, 1);
    return nullptr;
  }
  LoadTexture(&EffectTexture, TEXTURE_COMPRESS);
  EnableObjectTransformable(package, 1);
  InitializeMatrix(&package->world);
  for (OBJECT* o = package->objects; o; o = o->next) {
    // All objects share the package's matrix, so writing package->world moves them together; the
    // package must outlive them and stay at its address.
    o->matrix = &package->world;
    ObjectDisappear(o);
    o->state |= OBJ_STATE_HIDDEN;
  }
  return package;
}

// A null block or a size of 0 or less becomes size 0, so the first Next already fails.
CBlockLines::CBlockLines(const void* block, int size, int offset)
    : m_pData(static_cast<const char*>(block)), m_nSize(block && size > 0 ? size : 0), m_nAt(offset) {}

bool CBlockLines::Next(char* out) {
  out[0] = '\0';
  if (m_nAt < 0 || m_nAt >= m_nSize) return false;
  int used = ReadLine(m_pData + m_nAt, static_cast<DWORD>(m_nSize - m_nAt), out);
  // Stopping when nothing was consumed keeps a caller's loop from reading the same place forever.
  if (used <= 0) return false;
  m_nAt += used;
  return true;
}

}  // namespace weaponshot

namespace weaponshot {
void FadeOrHide(OBJECT* object) {
  if (!object) return;
  ObjectDisappear(object);
  if (object->handlers.GetCount() == 0) object->state |= OBJ_STATE_HIDDEN;
}
}  // namespace weaponshot
