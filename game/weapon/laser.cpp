/*
 * Fires an instant beam and shows it for a while afterwards. FireAt traces one line, settles
 * damage and effects at the hit, then builds a CLaser and a chain of segment groups borrowed from
 * a pool. Update draws those segments, returns each group once its first object is hidden, and
 * runs the beam until its handler reports the end. Groups must return to the pool before it is
 * deleted, and a finished or replaced beam waits in m_Retired for a later frame.
 */
#include "game/weapon/laser.h"

#include <cstdarg>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/collision/collision.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "game/effect/crosshairs.h"
#include "game/effect/eventhandlers.h"
#include "game/effect/eventscript.h"
#include "game/input/input.h"
#include "game/objhandler/initblock.h"
#include "net/game/netquarn.h"
#include "game/weapon/beam.h"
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

CWeaponHandler* NewLaserHandler(_WEAPON* weapon) { return new (std::nothrow) CWH_Laser(weapon); }

// The interval is a default that Initialize overwrites from the block.
CWH_Laser::CWH_Laser(_WEAPON* weapon) : CAimedShotHandler(weapon, WEAPON_KIND_LASER, EReadyRule::CONTROLLER) {
  m_nFireMotion = 1;
  m_nInterval = 20;
}

CWH_Laser::~CWH_Laser() {
  delete m_pBeam;
  for (const RETIRED& r : m_Retired) delete r.beam;
  // Has to come before the pool is deleted, because the groups in the list are the pool's.
  ReleaseSegments();
  delete m_pSegmentPool;
  delete m_pHitPool;
}

void CWH_Laser::ReleaseSegments() {
  for (auto* n = m_Segments.GetHead(); n; n = n->next)
    if (m_pSegmentPool) m_pSegmentPool->ReturnObject(n->value.group, n->value.count);
  m_Segments.RemoveAll();
}

// Hands the beam over to the retired list with the current tick. Clearing the pointer leaves the
// list as its one owner, so it is not deleted twice.
void CWH_Laser::RetireBeam() {
  if (m_pBeam) m_Retired.push_back({m_pBeam, dwV3DCurrentFrameTick});
  m_pBeam = nullptr;
  m_bBeamActive = 0;
}

int CWH_Laser::Initialize(void*) {
  CInitBlock block(m_pInitData, m_nInitDataSize);
  DWORD part = 0;
  // This one check covers the whole 40-byte head, four numbers and six sound words, so the results
  // of the reads below need no test.
  if (!block.Has(0, kBlockHead)) return 0;
  block.Int(0, &m_nDamage);
  block.Int(4, &m_nInterval);
  block.Float(8, &m_fHeat);
  block.Dword(12, &part);
  ReleaseSegments();
  delete m_pSegmentPool;
  delete m_pHitPool;
  // The pointers are cleared because the returns below can leave before new pools exist, and the
  // destructor would otherwise delete the old ones again.
  m_pSegmentPool = m_pHitPool = nullptr;
  m_pPart = GetCharacterObject(m_pCharacter, part);
  if (!m_pPart) return 0;
  for (int i = 0; i < 6; ++i) block.Int(16 + 4 * i, &m_nKindWords[i]);
  CBlockLines lines(m_pInitData, m_nInitDataSize, kBlockHead);
  char line[DATA_TEXT_LINE_MAX];
  lines.Next(line);
  SetName(0, line);
  lines.Next(line);
  m_pMuzzle = m_pPart->objects ? FindPointDummyByName(m_pPart->objects, line) : nullptr;
  if (!m_pMuzzle) return 0;
  lines.Next(line);
  // With a spacing of 10 the pool holds 1000 / 10 + 1 = 101 groups. A shot at full range uses 51,
  // so this is nearly enough for two such shots on show at once.
  m_pSegmentPool = new CObjectList(GetEffectPAKPath(line), &EffectTexture, static_cast<int>(1000.0f / m_fSpacing + 1.0f));
  lines.Next(line);
  m_pHitPool = new CObjectList(GetEffectPAKPath(line), &EffectTexture, 5);
  return 1;
}

__3DCOORD CWH_Laser::GetMuzzlePoint() const { return MuzzlePoint(m_pPart, m_pMuzzle); }

// Gives a direction rather than a point, which is what this weapon's FireAt takes.
__3DCOORD CWH_Laser::ShotTarget(const __3DCOORD& point, const __3DCOORD& direction) {
  __3DCOORD muzzle = GetMuzzlePoint();
  __3DCOORD d = {point.x - muzzle.x, point.y - muzzle.y, point.z - muzzle.z};
  if (!Unit(&d)) d = direction;
  return d;
}

int CWH_Laser::FireAt(const __3DCOORD* dir) {
  if (!dir || !m_pPart) return 0;
  // The direction arrives from the network too: only a unit vector shoots.
  __3DCOORD d = *dir;
  // Works on a copy, so the caller's vector is unchanged. With d at length 1, the t of the line
  // test is a distance in units.
  if (!Unit(&d)) return 0;
  __3DCOORD muzzle = MuzzlePoint(m_pPart, m_pMuzzle);
  PlayAt(m_nKindWords[4], muzzle);
  PlayAt(m_nKindWords[5], muzzle);

  float t = kRange;
  _AABB_BSP* own = m_pCharacter ? &m_pCharacter->leaf : nullptr;
  _AABB_BSP* leaf = GetCollideLineAABBBSP(pGroundBSP, &muzzle, &d, kRange, &t, own, 4);
  // An obstruction found here replaces the hit and moves it to the muzzle, so the beam has length
  // 0.
  if (_AABB_BSP* wall = CheckLineOfFire(&muzzle)) leaf = wall, t = 0;
  float length = kRange;
  if (leaf) {
    length = t;
    __3DCOORD hit = {muzzle.x + t * d.x, muzzle.y + t * d.y, muzzle.z + t * d.z};
    int effect = 1;
    if (CHARACTER* victim = LeafCharacter(leaf)) {
      if (!CheckAllyRelation(victim, m_pCharacter)) {
        if (bServerSystem) CharacterDamage(victim, m_nDamage, m_pCharacter, false);
        GlobalScriptList.AddTail(new CEH_Animate2D(kImpactAnimation, hit.x, hit.y, hit.z));
        // The push follows the shot horizontally, with a fixed lift of 0.9 whatever the slope of
        // the aim.
        KnockBack(victim, {d.x, 0.9f, d.z}, 30);
      } else {
        // An ally stops the beam but gets no damage, hit effect or hit sound.
        effect = 0;
      }
    }
    if (effect && IsBSPNodeVisible(leaf)) {
      // A leaf that is not a face has no normal, so the shot direction stands in for it.
      __3DCOORD n = d;
      if (leaf->leafKind == BSP_LEAF_FACE && leaf->face) n = {leaf->face->nx, leaf->face->ny, leaf->face->nz};
      // Lifted 0.2 units along the normal, so that the effect does not lie in the plane of the
      // face.
      __3DCOORD at = {hit.x + 0.2f * n.x, hit.y + 0.2f * n.y, hit.z + 0.2f * n.z};
      D3DMATRIX m = TurnMatrix(AxisY, n, at);
      if (m_pCharacter) m_pCharacter->eventHandlers.AddTail(new CES_MatrixEffect(m_pHitPool, &m, 7, nullptr));
      PlayHitSound(this, leaf, at);
    }
  }

  __3DCOORD end = {muzzle.x + length * d.x, muzzle.y + length * d.y, muzzle.z + length * d.z};
  // The beam of the previous shot must be handed over before its pointer is overwritten below.
  RetireBeam();
  m_pBeam = new CLaser(m_pWeapon, kBeamAnimation, &muzzle, &end, 10);
  m_bBeamActive = 1;

  // Long beams use the fixed spacing, short ones a fifth of their length, and a zero length uses 1
  // to avoid dividing by zero. A length of 500 gives 51 segments, 30 gives a spacing of 6 and 6
  // segments, and 0 gives one.
  float spacing = length > 50 ? m_fSpacing : length > 0 ? length * 10.0f * 0.02f : 1.0f;
  int count = static_cast<int>(length / spacing + 1.0f);
  m_nSegmentCount = count;
  D3DMATRIX base = TurnMatrix(AxisZ, d, {0, 0, 0});
  for (int i = 0; i < count && m_pSegmentPool; ++i) {
    SEGMENT s = {nullptr, 0};
    s.group = m_pSegmentPool->GetObjectA(&s.count);
    // An exhausted pool just cuts the chain short; the shot itself is already settled.
    if (!s.group) break;
    // The width runs from 3 at the muzzle to just above 1 at the end: of 51 segments the first
    // gets 3 and the last 2 / 51 + 1, about 1.04.
    float k = 2.0f * static_cast<float>(count - i) / static_cast<float>(count) + 1.0f;
    D3DMATRIX scale;
    InitializeMatrix(&scale);
    scale._11 = scale._22 = k;
    D3DMATRIX m;
    MultiplyMatrix(&scale, &base, &m);
    float along = static_cast<float>(i) * spacing;
    // The base matrix was made at the origin, so the place of the segment is written in after the
    // multiplication.
    m._41 = muzzle.x + along * d.x, m._42 = muzzle.y + along * d.y, m._43 = muzzle.z + along * d.z;
    for (unsigned long j = 0; j < s.count; ++j) {
      s.group[j].world = m;
      if (s.group[j].objects) ObjectAppear(s.group[j].objects);
    }
    m_Segments.AddTail(s);
  }
  QueryHeat(this, m_fHeat, bServerSystem);
  return CWeaponHandler::Fire();
}

int CWH_Laser::Update() {
  // Beams retired in an earlier frame were drawn by now.
  std::erase_if(m_Retired, [](const RETIRED& r) {
    // A beam retired during this frame stays, since its tick still equals the current one.
    if (r.tick == dwV3DCurrentFrameTick) return false;
    delete r.beam;
    return true;
  });
  m_Segments.Begin();
  while (auto* n = m_Segments.NextNode()) {
    SEGMENT& s = n->value;
    OBJECT* first = s.count ? s.group[0].objects : nullptr;
    // The first object speaks for the whole group: once it is hidden, or if there is none, the
    // group goes back to the pool.
    if (!first || (first->state & OBJ_STATE_HIDDEN)) {
      m_pSegmentPool->ReturnObject(s.group, s.count);
      m_Segments.RemoveNode(n);
      continue;
    }
    for (unsigned long j = 0; j < s.count; ++j)
      NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(&s.group[j]),
                        reinterpret_cast<std::uintptr_t>(&s.group[j].world), 0, 0, 0);
  }
  // A zero from Handler ends the beam. It is retired after the clean-up above, so it outlives this
  // Update.
  if (m_bBeamActive && m_pBeam && !m_pBeam->Handler()) RetireBeam();
  return 1;
}
