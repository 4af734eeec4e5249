/*
 * Moves bouncing projectiles through a fixed set of slots. Initialize reads the block, finds the
 * muzzle and sizes the slots; FireAt takes a free slot and sets it flying; Update then moves every
 * flying slot through Fly, which handles expiry, bounces and hits. A finished slot first goes to
 * SLOT_FADING and returns to SLOT_FREE only when its first object is hidden, since the model group
 * stays with the slot and must not be reused while it still shows.
 */
#include "game/weapon/bouncingshot.h"

#include <cmath>
#include <cstdarg>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/collision/collision.h"
#include "Engine/log/tolvlog.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/sound/sound.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/effect/crosshairs.h"
#include "game/effect/eventscript.h"
#include "game/input/input.h"
#include "game/objhandler/initblock.h"
#include "net/game/netquarn.h"
#include "game/weapon/shotcommon.h"
#include "game/weapon/weaponkinds.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/damage.h"
#include "game/world/firing.h"
#include "game/world/queries.h"
#include "game/world/worldglobals.h"

using namespace weaponshot;

CWeaponHandler* NewBoundingObjHandler(_WEAPON* weapon) { return new (std::nothrow) CWH_BoundingObj(weapon); }

CWH_BoundingObj::CWH_BoundingObj(_WEAPON* weapon) : CAimedShotHandler(weapon, WEAPON_KIND_BOUNDING_OBJ, EReadyRule::CONTROLLER) {
  m_nInterval = 1;
}

CWH_BoundingObj::~CWH_BoundingObj() {
  // The groups go back first: ReturnObject needs the pool that is deleted below.
  for (int i = 0; i < m_nSlots; ++i)
    if (m_pSlots[i].group && m_pProjectilePool)
      m_pProjectilePool->ReturnObject(m_pSlots[i].group, m_pSlots[i].groupCount);
  delete[] m_pSlots;
  delete m_pProjectilePool;
  delete m_pFlashPool;
  delete m_pHitPool;
}

int CWH_BoundingObj::Initialize(void* data) {
  CInitBlock b(data, GetInitDataSize());
  DWORD part = 0;
  bool ok = b.Int(0, &m_nLife) && b.Int(4, &m_nMaxBounces) && b.Int(8, &m_nInterval) && b.Float(12, &m_fSpeed) &&
            b.Int(16, &m_nDamage) && b.Float(20, &m_fHeat) && b.Dword(24, &part) && ReadShotSounds(b, 28, this);
  if (!ok) {
    TolvLog.WriteLog("bouncing shot: init block cut short\r\n");
    return 0;
  }
  // A speed that is not finite would spread into every velocity and position computed from it.
  if (!std::isfinite(m_fSpeed) || !std::isfinite(m_fHeat)) {
    TolvLog.WriteLog("bouncing shot: a number of the init block is not finite\r\n");
    return 0;
  }
  m_pPart = GetCharacterObject(m_pCharacter, part);
  if (!m_pPart) return 0;
  if (m_nKindWords[5] > 0) m_dwFlightSoundLength = static_cast<DWORD>(GetPlayTime(m_nKindWords[5]));
  char lines[5][256];
  ReadShotLines(b, 52, lines, 5);
  SetName(0, lines[0]);
  m_pMuzzle = FindPointDummyByName(m_pPart->objects, lines[1]);
  if (!m_pMuzzle) return 0;
  // An interval of 0 fires every frame; the slots are counted as for 1.
  const long long interval = m_nInterval > 0 ? m_nInterval : 1;
  // A life of 100 and an interval of 10 give (100 + 50) / 10 * 2 = 30 slots. The sum is taken in
  // long long so that a large life cannot overflow it.
  const long n = CheckedPoolSize(((static_cast<long long>(m_nLife) + 50) / interval) * 2);
  if (!n) {
    TolvLog.WriteLog("bouncing shot: life and interval give no usable slots\r\n");
    return 0;
  }
  m_pProjectilePool = NewEffectPool(lines[2], static_cast<int>(n));
  m_pFlashPool = NewEffectPool(lines[3], 4);
  m_pHitPool = NewEffectPool(lines[4], static_cast<int>(n));
  m_nSlots = static_cast<int>(n);
  // The parentheses zero the slots, so all start as SLOT_FREE with no group.
  m_pSlots = new SLOT[n]();
  for (int i = 0; i < m_nSlots; ++i)
    if (m_pProjectilePool) m_pSlots[i].group = m_pProjectilePool->GetObjectA(&m_pSlots[i].groupCount);
  return 1;
}

int CWH_BoundingObj::FireAt(const __3DCOORD* target) {
  if (!target || !m_pSlots || !m_pCharacter) return 0;
  SLOT* s = nullptr;
  for (int i = 0; i < m_nSlots && !s; ++i)
    if (m_pSlots[i].state == SLOT_FREE) s = &m_pSlots[i];
  if (!s) return 0;
  __3DCOORD muzzle;
  VectorTransform(&m_pMuzzle->position, &m_pPart->world, &muzzle);
  __3DCOORD dir = UnitOr({target->x - muzzle.x, target->y - muzzle.y, target->z - muzzle.z});
  s->state = SLOT_FLYING;
  // No surface is excluded yet, so the first contact counts whatever it is.
  s->lastBounce = nullptr;
  s->fireTick = dwV3DCurrentFrameTick;
  s->bounces = 0;
  s->position = muzzle;
  s->velocity = {dir.x * m_fSpeed, dir.y * m_fSpeed, dir.z * m_fSpeed};
  D3DMATRIX m = m_pPart->world;
  m._41 = muzzle.x, m._42 = muzzle.y, m._43 = muzzle.z;
  PlaceGroup(s->group, s->groupCount, m);
  ShowGroup(s->group, s->groupCount);
  // A shot stopped here never flies, yet the flash, heat and result below are the same as for any
  // other.
  if (CheckLineOfFire(&muzzle)) {
    s->state = SLOT_FADING;
    HideGroup(s->group, s->groupCount);
  }
  if (m_pFlashPool) {
    // The flash follows the muzzle while it plays.
    D3DMATRIX local;
    InitializeMatrix(&local);
    local._41 = m_pMuzzle->position.x, local._42 = m_pMuzzle->position.y, local._43 = m_pMuzzle->position.z;
    m_pCharacter->lateHandlers.AddTail(new CES_MatrixEffect(m_pFlashPool, &local, 1, &m_pPart->world));
  }
  if (m_nKindWords[5] > 0) s->lastFlightSound = 0;
  QueryHeat(this, m_fHeat, bServerSystem);
  return CWeaponHandler::Fire();
}

void CWH_BoundingObj::Fly(SLOT& s) {
  if (GetFrameGap(s.fireTick, dwV3DCurrentFrameTick) > m_nLife) {
    HideFirstObject(s.group);
    s.state = SLOT_FADING;
  } else {
    float t = 1.0f;
    // The test covers one frame's travel; t is the fraction of it before the contact.
    _AABB_BSP* leaf = GetCollideLineAABBBSP(pGroundBSP, &s.position, &s.velocity, 1.0f, &t, &m_pCharacter->leaf, 4);
    // The surface of the last bounce is ignored, or a projectile still touching it would bounce
    // again at once.
    if (!leaf || leaf == s.lastBounce) {
      s.position = {s.position.x + s.velocity.x, s.position.y + s.velocity.y, s.position.z + s.velocity.z};
      if (m_nKindWords[5] > 0 &&
          static_cast<long long>(dwV3DCurrentFrameTick - s.lastFlightSound) > m_dwFlightSoundLength) {
        PlayAt(m_nKindWords[5], s.position);
        // Counting from 50 ticks ago overlaps the repeats: with a length of 200, a sound at tick
        // 1000 stores 950, and the next starts after tick 1150.
        s.lastFlightSound = dwV3DCurrentFrameTick - 50;
      }
    } else {
      s.lastBounce = leaf;
      ++s.bounces;
      s.position = {s.position.x + t * s.velocity.x, s.position.y + t * s.velocity.y, s.position.z + t * s.velocity.z};
      PlayHitSound(this, leaf, s.position);
      __3DCOORD back = UnitOr(s.velocity);
      // Anything but a ground face is treated as facing the shot, so a bounce off it sends the
      // projectile straight back.
      __3DCOORD n = IsGroundFace(leaf) ? LeafNormal(leaf) : __3DCOORD{-back.x, -back.y, -back.z};
      if (m_pHitPool) {
        D3DMATRIX m = TurnMatrix({0, 1, 0}, n, s.position);
        m_pCharacter->eventHandlers.AddTail(new CES_MatrixEffect(m_pHitPool, &m, 3, nullptr));
      }
      CHARACTER* owner = LeafCharacter(leaf);
      // With a maximum of 2 the third contact ends the shot; a character ends it at the first,
      // ally or not.
      if (s.bounces > m_nMaxBounces || owner) {
        HideGroup(s.group, s.groupCount);
        if (owner) {
          if (bServerSystem && !CheckAllyRelation(owner, m_pCharacter))
            CharacterDamage(owner, m_nDamage, m_pCharacter, 0);
          HideFirstObject(s.group);
          if (IsLeafVisible(leaf)) ShowHitSpark(owner, s.position);
        }
        s.state = SLOT_FADING;
      } else {
        float dot = s.velocity.x * n.x + s.velocity.y * n.y + s.velocity.z * n.z;
        // Mirrors the velocity on the surface and keeps its speed, given a unit normal: (3, -4, 0)
        // on (0, 1, 0) has a dot of -4 and becomes (3, 4, 0).
        s.velocity = {s.velocity.x - 2 * dot * n.x, s.velocity.y - 2 * dot * n.y, s.velocity.z - 2 * dot * n.z};
      }
    }
  }
  MoveGroup(s.group, s.groupCount, s.position);
  QueueGroup(s.group, s.groupCount);
}

int CWH_BoundingObj::Update() {
  for (int i = 0; i < m_nSlots; ++i) {
    SLOT& s = m_pSlots[i];
    if (s.state == SLOT_FLYING)
      Fly(s);
    else if (s.state == SLOT_FADING && FirstObjectHidden(s.group))
      s.state = SLOT_FREE;
    else if (s.state == SLOT_FADING)
      QueueGroup(s.group, s.groupCount);
  }
  return 1;
}
