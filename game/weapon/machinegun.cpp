/*
 * Fires bullets from groups of muzzles and flies them until they hit something or their life runs
 * out. Initialize makes a fixed set of bullet records and puts them all in m_pRing. FireAt chooses
 * the muzzles, and FireBullet takes a record from the ring and a model from the bullet pool and
 * appends the bullet to m_InFlight. Update moves flying bullets through Fly and, once a finished
 * one's model is hidden, gives both back. Between calls a record is thus either in the ring or in
 * flight, and an empty ring means no shot.
 */
#include "game/weapon/machinegun.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/collision/collision.h"
#include "Engine/log/tolvlog.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/effect/crosshairs.h"
#include "game/effect/eventscript.h"
#include "game/effect/groundspot.h"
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
#include "platform/system/crand.h"

using namespace weaponshot;

namespace {
// Bullet holes of the machine gun.
constexpr int kHoleAnimation = 220;
}  // namespace

CWeaponHandler* NewMachineGunHandler(_WEAPON* weapon) { return new (std::nothrow) CWH_MachineGun(weapon); }

CWH_MachineGun::CWH_MachineGun(_WEAPON* weapon) : CAimedShotHandler(weapon, WEAPON_KIND_MACHINE_GUN, EReadyRule::CONTROLLER) {
  m_nInterval = 1;
  m_nFireMotion = 2;
}

CWH_MachineGun::~CWH_MachineGun() {
  // Models still in flight go back before their pool is deleted. The list holds plain pointers
  // into m_pRecords, so the records are freed once, by the array.
  for (auto* n = m_InFlight.GetHead(); n; n = n->next)
    if (n->value->group && m_pBulletPool) m_pBulletPool->ReturnObject(n->value->group, n->value->groupCount);
  m_InFlight.RemoveAll();
  delete[] m_pRecords;
  delete m_pRing;
  delete m_pBulletPool;
  delete m_pFlashPool;
  delete m_pHitPool;
}

// The block starts with nine numbers at offsets 0 to 35, followed by one part number per barrel
// group and then a tail whose place depends on the group count.
int CWH_MachineGun::Initialize(void* data) {
  CInitBlock b(data, GetInitDataSize());
  int groups = 0;
  bool ok = b.Int(0, &m_nDamage) && b.Int(4, &m_nLife) && b.Int(8, &m_nInterval) && b.Float(12, &m_fSpeed) &&
            b.Float(16, &m_fSpread) && b.Float(20, &m_fHeat) && b.Float(24, &m_fHoleSize) &&
            b.Int(28, &m_nReserved) && b.Int(32, &groups);
  m_nTwo = 2;
  if (!ok) {
    TolvLog.WriteLog("machine gun: init block cut short\r\n");
    return 0;
  }
  // The groups live in a fixed array of eight.
  if (groups < 0 || groups > kMaxGroups) {
    TolvLog.WriteLog("machine gun: %d barrel groups (at most %d)\r\n", groups, kMaxGroups);
    return 0;
  }
  for (float f : {m_fSpeed, m_fSpread, m_fHeat, m_fHoleSize})
    if (!std::isfinite(f)) {
      TolvLog.WriteLog("machine gun: a number of the init block is not finite\r\n");
      return 0;
    }
  m_nGroupCount = groups;
  for (int g = 0; g < groups; ++g) {
    DWORD part = 0;
    if (!b.Dword(36 + 4 * g, &part)) return 0;
    BARREL_GROUP& group = m_Groups[g];
    // Clears what an earlier call may have left, because the muzzles found below are appended.
    group = BARREL_GROUP{};
    group.part = GetCharacterObject(m_pCharacter, part);
    if (!group.part) return 0;
    for (int n = 1; n <= kMaxMuzzles; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "muzzle%d", n);
      // Gaps in the numbering are closed up: with muzzle1 and muzzle3 present, they fill slots 0
      // and 1. A group without muzzles is accepted here and passed over by FireAt.
      if (POINT_DUMMY* d = FindPointDummyByName(group.part->objects, name)) group.muzzles[group.muzzleCount++] = d;
    }
  }
  // With 2 groups the tail starts at 44: tracer percentage at 44, alternate flag at 48, sounds
  // from 52 and text lines from 76.
  const int tail = 36 + 4 * groups;
  int alternate = 0;
  if (!b.Int(tail, &m_nTracerPercent) || !b.Int(tail + 4, &alternate) || !ReadShotSounds(b, tail + 8, this)) {
    TolvLog.WriteLog("machine gun: init block cut short\r\n");
    return 0;
  }
  m_bAlternate = alternate == 1;
  char lines[4][256];
  ReadShotLines(b, tail + 32, lines, 4);
  SetName(0, lines[0]);
  // An interval of 0 fires every frame; the pools are sized as for 1.
  const long long interval = m_nInterval > 0 ? m_nInterval : 1;
  // Room for the bullets of a whole life plus 50 frames, doubled: a life of 100 and an interval of
  // 3 give 150 / 3 * 2 = 100 records. The 64-bit arithmetic keeps a large life from overflowing
  // before the size is checked.
  const long k = CheckedPoolSize(((static_cast<long long>(m_nLife) + 50) / interval) * 2);
  if (!k) {
    TolvLog.WriteLog("machine gun: life and interval give no usable bullet pool\r\n");
    return 0;
  }
  m_pBulletPool = NewEffectPool(lines[1], static_cast<int>(k));
  m_pFlashPool = NewEffectPool(lines[2], 8);
  m_pHitPool = NewEffectPool(lines[3], static_cast<int>(k));
  m_pRecords = new BULLET[k]();
  // One place more than there are records, so returning all of them cannot overfill the ring.
  m_pRing = new CQueue<BULLET*>(static_cast<int>(k) + 1);
  for (long i = 0; i < k; ++i) m_pRing->Push(&m_pRecords[i]);
  return 1;
}

// Starts one bullet and appends it to m_InFlight. When no record or model is free it returns false
// and leaves muzzlePoint as it was.
bool CWH_MachineGun::FireBullet(const BARREL_GROUP& g, int muzzle, const __3DCOORD& target,
                                __3DCOORD* muzzlePoint) {
  BULLET* b = nullptr;
  if (!m_pRing->Pop(&b)) return false;
  __3DCOORD from;
  VectorTransform(&g.muzzles[muzzle]->position, &g.part->world, &from);
  __3DCOORD dir = UnitOr({target.x - from.x, target.y - from.y, target.z - from.z});
  __3DCOORD base = {dir.x * m_fSpeed, dir.y * m_fSpeed, dir.z * m_fSpeed};
  // The remainder is at most 99, so 0 percent gives no tracers; at 20 percent the values 81 to 99
  // do.
  const bool tracer = plat::Rand() % 100 > 100 - m_nTracerPercent;
  b->position = from;
  GetRandomVector(&base, m_fSpread, &b->velocity);
  b->fireTick = dwV3DCurrentFrameTick;
  b->state = BULLET_FLYING;
  b->hitLeaf = nullptr;
  b->group = m_pBulletPool ? m_pBulletPool->GetObjectA(&b->groupCount) : nullptr;
  if (!b->group) {
    // The record has to return to the ring, or each failed shot would lose one for good.
    m_pRing->Push(b);
    return false;
  }
  *muzzlePoint = from;
  const D3DMATRIX m = AimMatrixAt(m_pCharacter, from);
  // A bullet that is not a tracer is not drawn, but it flies and hits like the others.
  b->visible = tracer ? 1 : 0;
  for (unsigned long i = 0; i < b->groupCount; ++i) {
    OBJECT_PACKAGE& p = b->group[i];
    p.world = m;
    if (!p.objects) continue;
    if (tracer && i == 0) ObjectAppear(p.objects);
    ObjectDisappear(p.objects);
  }
  if (CheckLineOfFire(&from)) {
    // A blocked bullet skips Fly and so hits nothing, yet it still joins the list below, because
    // Update is what returns its record and model.
    b->state = BULLET_FINISHED;
    HideGroup(b->group, b->groupCount);
  }
  m_InFlight.AddTail(b);
  // No flash is added for a shooter that was not drawn in the last frame.
  if (m_pFlashPool && WasDrawnLastFrame(m_pCharacter)) {
    D3DMATRIX flash = TurnMatrix({0, 0, -1}, dir, from);
    m_pCharacter->lateHandlers.AddTail(new CES_MatrixEffect(m_pFlashPool, &flash, 1, nullptr));
  }
  // Heat is charged per bullet: a group firing three muzzles at once costs three times m_fHeat.
  QueryHeat(this, m_fHeat, bServerSystem);
  return true;
}

int CWH_MachineGun::FireAt(const __3DCOORD* target) {
  if (!target || !m_pRing || !m_pCharacter) return 0;
  // Gives the firing sound a place even when no bullet could start.
  __3DCOORD lastMuzzle = m_pCharacter->position;
  BULLET* last = nullptr;
  for (int gi = 0; gi < m_nGroupCount; ++gi) {
    BARREL_GROUP& g = m_Groups[gi];
    if (g.muzzleCount == 0) continue;
    if (m_bAlternate) {
      int muzzle = g.nextMuzzle;
      // Steps on whether or not the bullet starts: three muzzles go 0, 1, 2, 0. The test for an
      // empty group above keeps this from dividing by zero.
      g.nextMuzzle = (g.nextMuzzle + 1) % g.muzzleCount;
      // FireBullet appends on success, so the tail is the bullet just fired.
      if (FireBullet(g, muzzle, *target, &lastMuzzle)) last = m_InFlight.GetTail()->value;
    } else {
      for (int m = 0; m < g.muzzleCount; ++m) {
        // A group whose bullet found no record or model skips its other
        // muzzles; the next group tries again.
        if (!FireBullet(g, m, *target, &lastMuzzle)) break;
        last = m_InFlight.GetTail()->value;
      }
    }
  }
  PlayAt(m_nKindWords[4], lastMuzzle);
  if (last) PlayAt(m_nKindWords[5], last->position);
  return CWeaponHandler::Fire();
}

void CWH_MachineGun::Fly(BULLET* b) {
  // A frame rate of 0 would divide by zero below, so 30 stands in for it.
  const int fps = FPS > 0 ? FPS : 30;
  // Life is given in frames but measured in time: 60 frames at 30 a second last 60 * 1000 / 30 =
  // 2000 ms. The unsigned tick difference survives a wrap of the counter, and 64 bits keep the
  // product from overflowing.
  if (static_cast<long long>(dwV3DCurrentFrameTick - b->fireTick) >= static_cast<long long>(m_nLife) * 1000 / fps) {
    HideFirstObject(b->group);
    b->state = BULLET_FINISHED;
  } else {
    float t = 1.0f;
    _AABB_BSP* leaf = GetCollideLineAABBBSP(pGroundBSP, &b->position, &b->velocity, 1.0f, &t, &m_pCharacter->leaf, 4);
    if (!leaf) {
      b->position = {b->position.x + b->velocity.x, b->position.y + b->velocity.y, b->position.z + b->velocity.z};
    } else {
      // Velocity is one frame's step and t the fraction of it that was free, so the bullet stops
      // at the point of impact.
      b->position = {b->position.x + t * b->velocity.x, b->position.y + t * b->velocity.y,
                     b->position.z + t * b->velocity.z};
      const bool seen = IsLeafVisible(leaf);
      // Sound, hole, hit effect and spark depend on the leaf being visible; the damage further
      // down does not.
      if (seen) {
        PlayHitSound(this, leaf, b->position);
        __3DCOORD back = UnitOr(b->velocity);
        // Without a face normal the effect points back along the flight.
        __3DCOORD n = {-back.x, -back.y, -back.z};
        if (IsGroundFace(leaf)) {
          n = LeafNormal(leaf);
          if (pGroundSpot)
            pGroundSpot->AddSpot(&b->position, &b->velocity, m_fHoleSize, FirstFrameTexture(kHoleAnimation), 150, 50,
                                 CGroundSpot::SPOT_BULLET, leaf, 5, 6);
        }
        if (m_pHitPool) {
          D3DMATRIX m = TurnMatrix({0, 1, 0}, n, b->position);
          m_pCharacter->eventHandlers.AddTail(new CES_MatrixEffect(m_pHitPool, &m, 3, nullptr));
        }
      }
      b->hitLeaf = leaf;
      HideGroup(b->group, b->groupCount);
      if (CHARACTER* owner = LeafCharacter(leaf)) {
        // Damage is dealt only where bServerSystem is set, and not to allies, though an ally still
        // stops the bullet.
        if (bServerSystem && !CheckAllyRelation(owner, m_pCharacter))
          CharacterDamage(owner, m_nDamage, m_pCharacter, 0);
        HideFirstObject(b->group);
        if (seen) ShowHitSpark(owner, b->position);
      }
      b->state = BULLET_FINISHED;
    }
  }
  // Runs for a bullet that has just finished too, so its model fades at the point of impact.
  MoveGroup(b->group, b->groupCount, b->position);
  if (b->visible) QueueGroup(b->group, b->groupCount);
}

int CWH_MachineGun::Update() {
  m_InFlight.Begin();
  while (auto* node = m_InFlight.NextNode()) {
    BULLET* b = node->value;
    // A bullet that finishes in Fly is looked at again in the next Update at the earliest, and
    // keeps its record until its first object is hidden.
    if (b->state == BULLET_FLYING) {
      Fly(b);
    } else if (FirstObjectHidden(b->group)) {
      m_pBulletPool->ReturnObject(b->group, b->groupCount);
      // The model now belongs to the pool again, so the free record must not keep pointing at it.
      b->group = nullptr;
      m_pRing->Push(b);
      m_InFlight.RemoveNode(node);
    } else if (b->visible) {
      // A finished tracer is still drawn while its model fades.
      QueueGroup(b->group, b->groupCount);
    }
  }
  return 1;
}
