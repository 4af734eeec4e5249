/*
 * Fires bullets that fly in straight steps and resolves what they hit. FireAt appends a bullet,
 * Update advances it by one velocity step a call and hands a contact to Hit, and Handler damages
 * an enemy character behind a recorded hit. Update deletes a bullet on a later pass than the one
 * that stopped it, which gives Handler its chance in between. The state field links these steps,
 * and the position in the bullet's animation is the bullet's real position.
 */
#include "game/weapon/gun.h"

#include <cstdarg>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/collision/collision.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/sound/sound.h"
#include "Engine/sprite/sprite.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "game/effect/crosshairs.h"
#include "game/effect/eventscript.h"
#include "game/effect/groundspot.h"
#include "game/input/input.h"
#include "game/objhandler/initblock.h"
#include "net/game/netquarn.h"
#include "game/weapon/shotsupport.h"
#include "game/weapon/weaponkinds.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/charmotion.h"
#include "game/world/damage.h"
#include "game/world/firing.h"
#include "game/world/queries.h"
#include "game/world/scene.h"
#include "game/world/worldglobals.h"

using namespace weaponshot;

namespace {
// The 2D animation whose first frame is the bullet hole.
constexpr WORD kHoleAnimation = 76;
}  // namespace

CWeaponHandler* NewGunHandler(_WEAPON* weapon) { return new (std::nothrow) CWH_Gun(weapon); }

CWH_Gun::CWH_Gun(_WEAPON* weapon) : CAimedShotHandler(weapon, WEAPON_KIND_GUN, EReadyRule::PACED) {
  m_nFireMotion = 2;
}

CWH_Gun::~CWH_Gun() { FreeAll(); }

// Leaves null pointers and an empty list behind, so it serves both the destructor and a repeated
// Initialize.
void CWH_Gun::FreeAll() {
  if (m_pFlash) ReleaseObjectPackage(m_pFlash, 1);
  m_pFlash = nullptr;
  delete m_pHitPool;
  m_pHitPool = nullptr;
  for (auto* n = m_Bullets.GetHead(); n; n = n->next) delete n->value;
  m_Bullets.RemoveAll();
}

int CWH_Gun::Initialize(void*) {
  // The copy the base kept carries the size the caller's block lacks.
  CInitBlock block(m_pInitData, m_nInitDataSize);
  DWORD part = 0;
  // One check covers all the numbers: the last sound word sits at 32 + 4 * 5 = 52 and ends at 56,
  // so the reads below need no tests of their own.
  if (!block.Has(0, kBlockHead)) return 0;
  block.Int(0, &m_nDamage);
  block.Float(4, &m_fHeat);
  block.Int(8, &m_nLife);
  block.Int(12, &m_nInterval);
  block.Float(16, &m_fSpeed);
  block.Float(20, &m_fHoleSize);
  block.Int(24, &m_nBulletAnimation);
  block.Dword(28, &part);
  m_nMode = 2;
  FreeAll();
  m_pPart = GetCharacterObject(m_pCharacter, part);
  if (!m_pPart) return 0;
  for (int i = 0; i < 6; ++i) block.Int(32 + 4 * i, &m_nKindWords[i]);
  if (m_nKindWords[5] > 0) m_dwSecondSoundLength = static_cast<DWORD>(GetPlayTime(m_nKindWords[5]));
  // The lines are read in sequence, so the order of these calls must match the block: name, muzzle
  // dummy, flash, hit effect.
  CBlockLines lines(m_pInitData, m_nInitDataSize, kBlockHead);
  char line[DATA_TEXT_LINE_MAX];
  lines.Next(line);
  SetName(0, line);
  lines.Next(line);
  m_pMuzzle = m_pPart->objects ? FindPointDummyByName(m_pPart->objects, line) : nullptr;
  if (!m_pMuzzle) return 0;
  lines.Next(line);
  m_pFlash = LoadEffectObject(line);
  lines.Next(line);
  m_pHitPool = new CObjectList(GetEffectPAKPath(line), &EffectTexture, 15);
  return 1;
}

int CWH_Gun::FireAt(const __3DCOORD* target) {
  if (!target || !m_pPart) return 0;
  __3DCOORD muzzle = MuzzlePoint(m_pPart, m_pMuzzle);
  __3DCOORD d = {target->x - muzzle.x, target->y - muzzle.y, target->z - muzzle.z};
  // A target on the muzzle itself gives no direction: shoot where the
  // character aims.
  if (!Unit(&d)) {
    GetCharacterAimmingVector(m_pCharacter, &d);
    if (!Unit(&d)) d = AxisNegativeZ;
  }
  auto* b = new BULLET{};
  Init2DAnimate(static_cast<WORD>(m_nBulletAnimation & 0xFFFF), &b->animation, muzzle.x, muzzle.y, muzzle.z);
  // The direction has length 1 here, so the speed is the distance per Update: (0, 0, -1) at speed
  // 5 moves 5 units along negative z.
  b->velocity = {d.x * m_fSpeed, d.y * m_fSpeed, d.z * m_fSpeed};
  b->state = BULLET_FLYING;
  b->drawn = 1;
  if (m_pFlash) {
    m_pFlash->world = TurnMatrix(AxisNegativeZ, d, muzzle);
    if (m_pFlash->objects) {
      // Appearing and at once disappearing restarts the flash and begins its fade; Update draws it
      // until it is hidden.
      ObjectAppear(m_pFlash->objects);
      ObjectDisappear(m_pFlash->objects);
    }
  }
  m_Bullets.AddTail(b);
  PlayAt(m_nKindWords[4], muzzle);
  PlayAt(m_nKindWords[5], muzzle);
  // A leaf reported here makes the bullet start as a hit. It never flies and skips Hit with its
  // hole and effect, yet Handler can still deal its damage before Update deletes it.
  if (_AABB_BSP* wall = CheckLineOfFire(&muzzle)) {
    b->state = BULLET_HIT;
    b->hitLeaf = wall;
  }
  QueryHeat(this, m_fHeat, bServerSystem);
  return CWeaponHandler::Fire();
}

// Stops the bullet at the contact, t being the fraction of this frame's step. The state is set
// before any early return, so damage and removal follow even when nothing is shown.
void CWH_Gun::Hit(BULLET* b, _AABB_BSP* leaf, float t) {
  _ANIMATEEX& a = b->animation;
  // Stops a tenth of a step short of the surface: velocity z -50 and t 0.6 move the bullet by -25
  // while the surface lies at -30. This needs the full velocity, so the vector is reduced to a
  // direction afterwards.
  a.x += (t - 0.1f) * b->velocity.x;
  a.y += (t - 0.1f) * b->velocity.y;
  a.z += (t - 0.1f) * b->velocity.z;
  __3DCOORD d = b->velocity;
  Unit(&d);
  b->velocity = d;
  b->hitLeaf = leaf;
  b->state = BULLET_HIT;
  __3DCOORD at = {a.x, a.y, a.z};
  D3DMATRIX m;
  if (leaf->leafKind == BSP_LEAF_FACE && leaf->face) {
    // On a face the effect stands along the surface normal; on other leaves it is turned to the
    // line of the shot.
    m = TurnMatrix(AxisY, {leaf->face->nx, leaf->face->ny, leaf->face->nz}, at);
    // An undrawn face gets no hole, effect or sound.
    if (!IsBSPNodeVisible(leaf)) return;
    if (m_fHoleSize > 0.1f && pGroundSpot && pAnimate && kHoleAnimation < wAnimateCount)
      pGroundSpot->AddSpot(&at, &d, m_fHoleSize, &pAnimate[kHoleAnimation], 80, 50, CGroundSpot::SPOT_BULLET, nullptr);
  } else {
    m = TurnMatrix(AxisNegativeY, d, at);
  }
  if (m_pCharacter) m_pCharacter->eventHandlers.AddTail(new CES_MatrixEffect(m_pHitPool, &m, 7, nullptr));
  PlayHitSound(this, leaf, at);
}

int CWH_Gun::Update() {
  if (m_pFlash && m_pFlash->objects && !(m_pFlash->objects->state & OBJ_STATE_HIDDEN))
    NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(m_pFlash),
                      reinterpret_cast<std::uintptr_t>(&m_pFlash->world), 0, 0, 0);
  _AABB_BSP* own = m_pCharacter ? &m_pCharacter->leaf : nullptr;
  m_Bullets.Begin();
  while (auto* n = m_Bullets.NextNode()) {
    BULLET* b = n->value;
    // Covers hits and spent bullets alike.
    if (b->state != BULLET_FLYING) {
      // A hit's damage, if any, was dealt by Handler before this frame's
      // Update or in the frame before.
      delete b;
      m_Bullets.RemoveNode(n);
      continue;
    }
    // With a life of 3 the bullet moves on three Updates, is marked finished on the fourth and
    // deleted on the fifth.
    if (b->steps >= m_nLife) {
      b->state = BULLET_FINISHED;
      continue;
    }
    Show2DAnimate(&b->animation);
    __3DCOORD from = {b->animation.x, b->animation.y, b->animation.z};
    float t = 0;
    // Tests the whole step ahead rather than the end point, so a fast bullet does not skip a thin
    // surface.
    _AABB_BSP* leaf = GetCollideLineAABBBSP(pGroundBSP, &from, &b->velocity, 1.0f, &t, own, 4);
    if (!leaf) {
      b->animation.x += b->velocity.x;
      b->animation.y += b->velocity.y;
      b->animation.z += b->velocity.z;
      ++b->steps;
    } else {
      Hit(b, leaf, t);
    }
  }
  return 1;
}

// Walls and allies take no damage, and their bullets keep the hit state until Update deletes them.
DWORD CWH_Gun::Handler() {
  for (auto* n = m_Bullets.GetHead(); n; n = n->next) {
    BULLET* b = n->value;
    if (b->state != BULLET_HIT) continue;
    CHARACTER* victim = LeafCharacter(b->hitLeaf);
    if (!victim || CheckAllyRelation(victim, m_pCharacter)) continue;
    CharacterDamage(victim, m_nDamage, m_pCharacter, false);
    // Marks the damage as dealt, so another call before the next Update does not hurt the victim
    // again.
    b->state = BULLET_FINISHED;
  }
  return 1;
}
