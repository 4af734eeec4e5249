/*
 * Fires spreads of pellets from a fixed array of records that circulate instead of being allocated
 * per shot. FireAt calls FireFrom for each muzzle, which pops records from m_pRing, lends each a
 * model group from m_pPelletPool and appends it to m_InFlight. Update passes flying pellets to
 * Fly, which calls Hit on contact. Finished pellets stay listed until their first object is
 * hidden; then the model returns to its pool and the record to the ring. Initialize must succeed
 * before firing, since it builds the ring and the pools.
 */
#include "game/weapon/scattergun.h"

#include <cmath>
#include <cstdarg>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/log/tolvlog.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/sound/sound.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/effect/crosshairs.h"
#include "game/input/input.h"
#include "game/effect/eventscript.h"
#include "game/effect/groundspot.h"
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
// The text lines follow the six sound words, which start at 64 and take 4 bytes each: 64 + 24 =
// 88.
constexpr int kTextOffset = 88;
}  // namespace

CWeaponHandler* NewShotObjectHandler(_WEAPON* weapon) { return new (std::nothrow) CWH_ShotObject(weapon); }

CWH_ShotObject::CWH_ShotObject(_WEAPON* weapon) : CAimedShotHandler(weapon, WEAPON_KIND_SHOT_OBJECT, EReadyRule::CONTROLLER) {
  m_nInterval = 1;
  m_nFireMotion = 2;
}

// Pellets in flight are the ones still holding model groups, so these are returned before the pool
// is deleted. The list and the ring store pointers into m_pRecords and do not own them.
CWH_ShotObject::~CWH_ShotObject() {
  for (auto* n = m_InFlight.GetHead(); n; n = n->next)
    if (n->value->group && m_pPelletPool) m_pPelletPool->ReturnObject(n->value->group, n->value->groupCount);
  m_InFlight.RemoveAll();
  delete[] m_pRecords;
  delete m_pRing;
  delete m_pPelletPool;
  delete m_pFlashPool;
  delete m_pHitPool;
}

int CWH_ShotObject::Initialize(void* data) {
  CInitBlock b(data, GetInitDataSize());
  DWORD firstPart = 0;
  int secondPart = -1;
  bool ok = b.Int(0, &m_nDamage) && b.Int(4, &m_nLife) && b.Int(8, &m_nInterval) && b.Float(12, &m_fSpeed) &&
            b.Int(16, &m_nPellets) && b.Float(20, &m_fSpread) && b.Float(24, &m_fHeat) &&
            b.Float(28, &m_fHoleSize) && b.Int(32, &m_nDecalAnimation) && b.Int(36, &m_nReserved) &&
            b.Dword(40, &firstPart) && b.Int(44, &secondPart) && b.Int(48, &m_bProximity) &&
            b.Float(52, &m_fProximity[0]) && b.Float(56, &m_fProximity[1]) && b.Float(60, &m_fProximity[2]) &&
            ReadShotSounds(b, 64, this);
  m_nTwo = 2;
  if (!ok) {
    TolvLog.WriteLog("scatter gun: init block cut short\r\n");
    return 0;
  }
  // A NaN or infinite value here would spread into pellet velocities, positions and matrices.
  for (float f : {m_fSpeed, m_fSpread, m_fHeat, m_fHoleSize, m_fProximity[0], m_fProximity[1], m_fProximity[2]})
    if (!std::isfinite(f)) {
      TolvLog.WriteLog("scatter gun: a number of the init block is not finite\r\n");
      return 0;
    }
  // An interval of 0 fires every frame; the pools are sized as for 1.
  const long long interval = m_nInterval > 0 ? m_nInterval : 1;
  // Life 30, 8 pellets and interval 15 give (30 + 60) * 8 / 15 = 48 pellet models and (30 + 30) /
  // 15 * 8 = 32 hit effects. The 64-bit arithmetic keeps large block values from overflowing
  // before the limit is tested.
  const long n = CheckedPoolSize((static_cast<long long>(m_nLife) + 60) * m_nPellets / interval);
  const long hits = m_nPellets > 0 ? ((static_cast<long long>(m_nLife) + 30) / interval) * m_nPellets : 0;
  // The pellet count is tested on its own because two negative numbers can give a valid size: life
  // -100 with -3 pellets and interval 1 yields 120. Zero hits is accepted; the hit pool is then
  // null and Hit leaves the effect out.
  if (!n || m_nPellets <= 0 || hits > kMaxShotPool) {
    TolvLog.WriteLog("scatter gun: life, interval and pellets give no usable pellet pool\r\n");
    return 0;
  }
  m_pPart[0] = GetCharacterObject(m_pCharacter, firstPart);
  if (!m_pPart[0]) return 0;
  // A negative number means there is no second part. From here on a non-null m_pPart[1] is what
  // marks the two-muzzle form.
  m_pPart[1] = secondPart >= 0 ? GetCharacterObject(m_pCharacter, static_cast<unsigned long>(secondPart)) : nullptr;
  if (m_nKindWords[5] > 0) m_dwSecondSoundLength = static_cast<DWORD>(GetPlayTime(m_nKindWords[5]));

  char lines[5][256];
  ReadShotLines(b, kTextOffset, lines, 5);
  SetName(0, lines[0]);
  m_pMuzzle[0] = FindPointDummyByName(m_pPart[0]->objects, lines[1]);
  if (!m_pMuzzle[0]) return 0;
  if (m_pPart[1]) m_pMuzzle[1] = FindPointDummyByName(m_pPart[1]->objects, lines[1]);
  // A second part without the muzzle would fire from its origin; it fires
  // nothing instead.
  if (!m_pMuzzle[1]) m_pPart[1] = nullptr;
  m_pPelletPool = NewEffectPool(lines[2], static_cast<int>(n));
  m_pFlashPool = NewEffectPool(lines[3], 4);
  m_pHitPool = NewEffectPool(lines[4], static_cast<int>(hits));

  m_nRecords = static_cast<int>(m_pPart[1] ? 2 * n : n);
  m_pRecords = new PELLET[m_nRecords]();
  // With a slot more than there are records, every record can be in the ring at once.
  m_pRing = new CQueue<PELLET*>(m_nRecords + 1);
  for (int i = 0; i < m_nRecords; ++i) m_pRing->Push(&m_pRecords[i]);
  return 1;
}

void CWH_ShotObject::FireFrom(int side, const __3DCOORD& target) {
  __3DCOORD muzzle;
  VectorTransform(&m_pMuzzle[side]->position, &m_pPart[side]->world, &muzzle);
  // The direction is worked out per muzzle, so the lines of two muzzles meet at the target.
  __3DCOORD aim = UnitOr({target.x - muzzle.x, target.y - muzzle.y, target.z - muzzle.z});
  __3DCOORD base = {aim.x * m_fSpeed, aim.y * m_fSpeed, aim.z * m_fSpeed};
  D3DMATRIX m = AimMatrixAt(m_pCharacter, muzzle);
  // Negating the first row flips the model's x axis, which mirrors the pellets of the second
  // muzzle. MoveGroup changes the translation alone, so the mirroring lasts.
  if (side == 1) m._11 = -m._11, m._12 = -m._12, m._13 = -m._13;
  for (int i = 0; i < m_nPellets; ++i) {
    PELLET* p = nullptr;
    // When records run out the rest of the spread is dropped; pellets already launched stay in
    // flight.
    if (!m_pRing->Pop(&p)) break;
    p->position = muzzle;
    GetRandomVector(&base, m_fSpread, &p->velocity);
    p->fireTick = dwV3DCurrentFrameTick;
    p->state = PELLET_FLYING;
    p->visible = 1;
    p->hitLeaf = nullptr;
    p->group = m_pPelletPool ? m_pPelletPool->GetObjectA(&p->groupCount) : nullptr;
    if (!p->group) {
      // The record must go back to the ring here, or it would be lost to later shots.
      m_pRing->Push(p);
      break;
    }
    PlaceGroup(p->group, p->groupCount, m);
    ShowGroup(p->group, p->groupCount);
    // A blocked pellet is finished and hidden but still joins the list, because Update is the
    // place where its model and record are recovered.
    if (side == 0 && CheckLineOfFire(&muzzle)) {
      p->state = PELLET_FINISHED;
      HideGroup(p->group, p->groupCount);
    }
    m_InFlight.AddTail(p);
  }
}

int CWH_ShotObject::FireAt(const __3DCOORD* target) {
  if (!target || !m_pRing || !m_pCharacter) return 0;
  FireFrom(0, *target);
  if (m_pPart[1]) FireFrom(1, *target);
  // Muzzle flashes are skipped for a shooter who was not drawn in the previous frame.
  if (m_pFlashPool && WasDrawnLastFrame(m_pCharacter))
    for (int side = 0; side < (m_pPart[1] ? 2 : 1); ++side) {
      __3DCOORD muzzle;
      VectorTransform(&m_pMuzzle[side]->position, &m_pPart[side]->world, &muzzle);
      __3DCOORD dir = UnitOr({target->x - muzzle.x, target->y - muzzle.y, target->z - muzzle.z});
      D3DMATRIX flash = TurnMatrix({0, 0, -1}, dir, muzzle);
      m_pCharacter->lateHandlers.AddTail(new CES_MatrixEffect(m_pFlashPool, &flash, 1, nullptr));
    }
  PlayAt(m_nKindWords[4], m_pCharacter->position);
  PlayAt(m_nKindWords[5], m_pCharacter->position);
  // Heat is charged once per shot, however many pellets or muzzles took part.
  QueryHeat(this, m_fHeat, bServerSystem);
  return CWeaponHandler::Fire();
}

void CWH_ShotObject::Hit(PELLET* p, _AABB_BSP* leaf, float t) {
  // The contact point is stored first because the sound, mark, effect, push and spark below all
  // use it.
  p->position = {p->position.x + t * p->velocity.x, p->position.y + t * p->velocity.y,
                 p->position.z + t * p->velocity.z};
  // Visibility governs just the sound, mark, effect and spark. Damage and push happen for unseen
  // hits too.
  const bool seen = IsLeafVisible(leaf);
  if (seen) {
    PlayHitSound(this, leaf, p->position);
    // The mark varies from 0.75 to 1.24 times the hole size, so a hole size of 2 gives 1.5 to
    // 2.48. A hole size of 0 never leaves a mark.
    float size = (static_cast<float>(plat::Rand() % 50) * 0.01f + 0.75f) * m_fHoleSize;
    if (size > 0.1f && pGroundSpot)
      pGroundSpot->AddSpot(&p->position, &p->velocity, size, FirstFrameTexture(m_nDecalAnimation), 250, 50,
                           CGroundSpot::SPOT_BULLET, leaf, 5, 6);
    if (m_pHitPool) {
      __3DCOORD back = UnitOr(p->velocity);
      // Despite its name, back points along the flight. A ground face turns the effect along its
      // normal; other leaves turn it against the flight, towards where the pellet came from.
      __3DCOORD n = IsGroundFace(leaf) ? LeafNormal(leaf) : __3DCOORD{-back.x, -back.y, -back.z};
      D3DMATRIX m = TurnMatrix({0, 1, 0}, n, p->position);
      m_pCharacter->eventHandlers.AddTail(new CES_MatrixEffect(m_pHitPool, &m, 3, nullptr));
    }
  }
  p->hitLeaf = leaf;
  HideGroup(p->group, p->groupCount);
  if (CHARACTER* owner = LeafCharacter(leaf)) {
    // Damage needs the server and a victim who is not an ally, but the push below asks for
    // neither.
    if (bServerSystem && !CheckAllyRelation(owner, m_pCharacter)) CharacterDamage(owner, m_nDamage, m_pCharacter, 0);
    if (m_bProximity) {
      __3DCOORD d = {owner->position.x - p->position.x, owner->position.y - p->position.y,
                     owner->position.z - p->position.z};
      float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      // The push weakens with distance: at 2 units the scale is (10 - 2) * 0.25 = 2, so d = (2, 0,
      // 0) gives (2, 1.5, 0).
      KnockBack(owner, BlastPush(d, (10.0f - dist) * 0.25f, dist), 10);
    }
    if (seen) ShowHitSpark(owner, p->position);
    HideFirstObject(p->group);
    p->visible = 0;
  }
  p->state = PELLET_FINISHED;
}

void CWH_ShotObject::Fly(PELLET* p) {
  const int fps = FPS > 0 ? FPS : 30;
  // Life is given in frames and compared in milliseconds: 30 frames last 1000 at 30 frames per
  // second and 500 at 60. The fallback of 30 avoids dividing by zero.
  if (static_cast<long long>(dwV3DCurrentFrameTick - p->fireTick) >= static_cast<long long>(m_nLife) * 1000 / fps) {
    HideFirstObject(p->group);
    p->state = PELLET_FINISHED;
  } else {
    float t = 1.0f;
    _AABB_BSP* leaf = GetCollideLineAABBBSP(pGroundBSP, &p->position, &p->velocity, 1.0f, &t, &m_pCharacter->leaf, 4);
    if (!leaf && m_bProximity) {
      __3DCOORD c = {p->position.x + p->velocity.x, p->position.y + p->velocity.y, p->position.z + p->velocity.z};
      // The proximity values are full edge lengths, so 6 reaches 3 units to either side of the
      // next position.
      _BOUNDBOX box = {c.x - m_fProximity[0] * 0.5f, c.x + m_fProximity[0] * 0.5f, c.y - m_fProximity[1] * 0.5f,
                       c.y + m_fProximity[1] * 0.5f, c.z - m_fProximity[2] * 0.5f, c.z + m_fProximity[2] * 0.5f};
      DWORD found = GetCustomCollisionList(m_Collisions, pGroundBSP, &box, &m_pCharacter->leaf, 4, 100);
      // Only the first leaf found is considered, and t = 1 makes Hit place the pellet at the end
      // of its step.
      if (found && LeafCharacter(m_Collisions[0].node)) leaf = m_Collisions[0].node, t = 1.0f;
    }
    if (!leaf)
      p->position = {p->position.x + p->velocity.x, p->position.y + p->velocity.y, p->position.z + p->velocity.z};
    else
      Hit(p, leaf, t);
  }
  MoveGroup(p->group, p->groupCount, p->position);
  if (p->visible) QueueGroup(p->group, p->groupCount);
}

int CWH_ShotObject::Update() {
  // The walk keeps its position inside the list, so nothing called from this loop may start
  // another walk of m_InFlight.
  m_InFlight.Begin();
  while (auto* node = m_InFlight.NextNode()) {
    PELLET* p = node->value;
    if (p->state == PELLET_FLYING) {
      Fly(p);
    } else if (FirstObjectHidden(p->group)) {
      // A pellet enters the list only after getting a group, so the pool exists here. The group
      // pointer is cleared before the push so that a free record never refers to a model another
      // pellet may be using.
      m_pPelletPool->ReturnObject(p->group, p->groupCount);
      p->group = nullptr;
      m_pRing->Push(p);
      m_InFlight.RemoveNode(node);
    } else if (p->visible) {
      QueueGroup(p->group, p->groupCount);
    }
  }
  return 1;
}
