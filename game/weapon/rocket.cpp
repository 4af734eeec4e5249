/*
 * Turns each shot into a heap-allocated record that borrows one model group from a pool, and steps
 * that record through flight, blast and fading. FireAt creates the record and puts it in
 * m_Rockets; Update then moves it by one velocity step per call, so the speed is a distance per
 * Update. A collision, the end of its life or EndShot merely sets state 2, and Impact runs on the
 * next Update. State 3 keeps the record until its model is hidden, then the group returns to the
 * pool and the record is deleted. The network methods work on the same list and check a pointer
 * against it before touching the rocket.
 */
#include "game/weapon/rocket.h"

#include <cmath>
#include <cstdarg>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/collision/collision.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/sound/sound.h"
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
#include "game/weapon/weaponrules.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/charmotion.h"
#include "game/world/damage.h"
#include "game/world/firing.h"
#include "game/world/queries.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"

using namespace weaponrules;

namespace {

// Leaves the proximity test looks at; the first one decides.
constexpr DWORD kProximityLeaves = 64;

}  // namespace

CWeaponHandler* NewRocketHandler(_WEAPON* weapon) { return new (std::nothrow) CWH_Rocket(weapon); }

CWH_Rocket::CWH_Rocket(_WEAPON* weapon) : CAimedShotHandler(weapon, WEAPON_KIND_ROCKET, EReadyRule::CONTROLLER) {
  m_nFireMotion = 1;
}

// Groups go back while their pool still exists, so the pools are deleted last. A rocket owns its
// record but only borrows its group.
CWH_Rocket::~CWH_Rocket() {
  for (auto* n = m_Rockets.GetHead(); n; n = n->next) {
    ROCKET* r = n->value;
    if (r->group && m_pRocketPool) m_pRocketPool->ReturnObject(r->group, r->groupCount);
    delete r;
  }
  m_Rockets.RemoveAll();
  delete m_pRocketPool;
  delete m_pExplosionPool;
}

// Numbers fill offsets 0 to 39, six sound words 40 to 63, and the text lines start at 64. Name
// gives the bytes it used, which moves the offset to the next line; 0 counts as a missing line and
// fails the weapon.
int CWH_Rocket::Initialize(void* data) {
  CInitBlock b(data, GetInitDataSize());
  DWORD part = 0;
  if (!b.Int(0, &m_nMaxDamage) || !b.Float(4, &m_fRadius) || !b.Float(8, &m_fVictimHeat) ||
      !b.Int(12, &m_nDecalAnimation) || !b.Float(16, &m_fHeat) || !b.Int(20, &m_nLife) || !b.Int(24, &m_nInterval) ||
      !b.Float(28, &m_fSpeed) || !b.Dword(32, &part) || !b.Int(36, &m_nExplosionFrames))
    return 0;
  m_nUnused = 2;
  m_pPart = GetCharacterObject(m_pCharacter, part);
  if (!m_pPart) return 0;
  for (int i = 0; i < 6; ++i)
    if (!b.Int(40 + 4 * i, &m_nKindWords[i])) return 0;
  // The length of the flight sound is looked up once here, since Update needs it for every rocket
  // to time the repeats.
  if (m_nKindWords[5] != 0) m_dwFlightSoundLength = static_cast<DWORD>(GetPlayTime(m_nKindWords[5]));
  char line[DATA_TEXT_LINE_MAX];
  int at = 64, used = b.Name(at, line);
  SetName(0, line);
  at += used;
  if (!used || !(used = b.Name(at, line))) return 0;
  m_pMuzzle = m_pPart->objects ? FindPointDummyByName(m_pPart->objects, line) : nullptr;
  if (!m_pMuzzle) return 0;
  at += used;
  if (!(used = b.Name(at, line))) return 0;
  delete m_pRocketPool;
  m_pRocketPool = new CObjectList(GetEffectPAKPath(line), &EffectTexture, 10);
  at += used;
  if (!b.Name(at, line)) return 0;
  delete m_pExplosionPool;
  m_pExplosionPool = new CObjectList(GetEffectPAKPath(line), &EffectTexture, 5);
  return 1;
}

// The aim starts at the muzzle, not at the character's position, so the flight line passes through
// the aimed point. FireAt takes this result as a direction and multiplies it by the speed.
__3DCOORD CWH_Rocket::ShotTarget(const __3DCOORD& point, const __3DCOORD&) {
  __3DCOORD muzzle = MuzzlePoint(m_pPart, m_pMuzzle);
  __3DCOORD d = {point.x - muzzle.x, point.y - muzzle.y, point.z - muzzle.z};
  float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (l > 0) d = {d.x / l, d.y / l, d.z / l};
  return d;
}

int CWH_Rocket::FireAt(const __3DCOORD* d) {
  // The direction may come from the network: a missing or broken one fires
  // nothing.
  if (!d || !std::isfinite(d->x) || !std::isfinite(d->y) || !std::isfinite(d->z) || !m_pCharacter) return 0;
  __3DCOORD muzzle = MuzzlePoint(m_pPart, m_pMuzzle);
  auto* r = new ROCKET{};
  r->position = muzzle;
  r->fireTick = dwV3DCurrentFrameTick;
  r->velocity = {d->x * m_fSpeed, d->y * m_fSpeed, d->z * m_fSpeed};
  r->visible = 1;
  // The model is taken before anything is charged or played. With all pooled groups in use the
  // record is dropped, and the shot costs no heat and makes no sound.
  r->group = m_pRocketPool ? m_pRocketPool->GetObjectA(&r->groupCount) : nullptr;
  if (!r->group) {
    delete r;
    return 0;
  }
  // Every package of the group gets the same matrix. Update later rewrites just the translation,
  // so the orientation set here lasts for the whole flight.
  D3DMATRIX m = TurnMatrix(AxisY, *d, muzzle);
  for (unsigned long i = 0; i < r->groupCount; ++i) {
    r->group[i].world = m;
    if (r->group[i].objects) ObjectAppear(r->group[i].objects);
  }
  // With something in the line of fire the rocket starts in state 2 and never flies: the next
  // Update makes it burst at the muzzle, with this leaf as the surface hit.
  if (_AABB_BSP* wall = CheckLineOfFire(&muzzle)) {
    r->hitLeaf = wall;
    r->state = 2;
  }
  m_Rockets.AddTail(r);
  if (m_nKindWords[4] > 0) PlaySoundA(m_nKindWords[4], muzzle.x, muzzle.y, muzzle.z);
  if (m_nKindWords[5] > 0) r->lastFlightSound = 0;
  QueryGauge(m_pController, m_fHeat, bServerSystem);
  return CWeaponHandler::Fire();
}

void CWH_Rocket::Queue(ROCKET* r) {
  if (!r->visible) return;
  for (unsigned long i = 0; i < r->groupCount; ++i)
    NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(&r->group[i]),
                      reinterpret_cast<std::uintptr_t>(&r->group[i].world), 0, 0, 0);
}

// Runs once per rocket, because it ends by setting state 3. hitLeaf is null when the rocket ran
// out of life or was ended through EndShot, so the burst then happens without a known surface.
void CWH_Rocket::Impact(ROCKET* r) {
  __3DCOORD p = r->position;
  r->hitLeafCopy = r->hitLeaf;
  if (pGroundSpot)
    pGroundSpot->AddSpot(&p, &r->velocity, m_fRadius * 0.8f, FirstFrameTexture(m_nDecalAnimation), 80, 300,
                         CGroundSpot::SPOT_EXPLOSION, r->hitLeaf, 5, 6);
  D3DMATRIX m;
  InitializeMatrix(&m);
  m._41 = p.x, m._42 = p.y, m._43 = p.z;
  GlobalScriptList.AddTail(
      new CES_MatrixEffect(m_pExplosionPool, &m, static_cast<DWORD>(m_nExplosionFrames), nullptr));
  PlayHitSound(m_nKindWords, r->hitLeaf, p);
  // The model is told to disappear but stays in the list; state 3 in Update waits for the hidden
  // flag before giving the group back.
  for (unsigned long i = 0; i < r->groupCount; ++i)
    if (r->group[i].objects) ObjectDisappear(r->group[i].objects);
  CHARACTER* inRange[MAX_CHARACTERS_IN_RANGE];
  int count = GetCharacterInRange(inRange, &p, m_fRadius);
  for (int i = 0; i < count; ++i) {
    CHARACTER* c = inRange[i];
    // Damage and victim heat are applied on the server alone, while the push below runs on every
    // machine.
    if (bServerSystem) {
      __3DCOORD d = {c->position.x - p.x, c->position.y - p.y, c->position.z - p.z};
      float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      // A radius of 0 or less gives no fall-off to divide by: no damage.
      float f = m_fRadius > 0 ? static_cast<float>(m_nMaxDamage) / m_fRadius * std::fabs(m_fRadius - distance) : 0;
      CharacterDamage(c, static_cast<int>(f), m_pCharacter, false);
      QueryGauge(c->controller, f * m_fVictimHeat, 1);
    }
    KnockBack(c, BlastPush(p, c->position, m_fRadius), 30);
  }
  Queue(r);
  r->state = 3;
}

int CWH_Rocket::Update() {
  for (auto* n = m_Rockets.GetHead(); n;) {
    ROCKET* r = n->value;
    // The following node is fetched first because state 3 may remove the current one.
    auto* next = n->next;
    switch (r->state) {
      case 0: {
        r->age = GetFrameGap(r->fireTick, dwV3DCurrentFrameTick);
        // At the end of its life the rocket stops where it is. It is neither moved nor queued in
        // this call and explodes in the next one.
        if (r->age >= m_nLife) {
          r->state = 2;
          break;
        }
        _AABB_BSP* own = m_pCharacter ? &m_pCharacter->leaf : nullptr;
        float t = 1.0f;
        // The line covers one whole step, and t receives the fraction of it travelled before
        // contact.
        _AABB_BSP* leaf = GetCollideLineAABBBSP(pGroundBSP, &r->position, &r->velocity, 1.0f, &t, own, 4);
        if (!leaf) {
          // Close enough to a character is a hit too.
          const __3DCOORD next = {r->position.x + r->velocity.x, r->position.y + r->velocity.y,
                                  r->position.z + r->velocity.z};
          // The box is centred on where the rocket would be after this step and is 6 units long on
          // each edge.
          _BOUNDBOX box = {next.x - 3.0f, next.x + 3.0f, next.y - 3.0f, next.y + 3.0f, next.z - 3.0f, next.z + 3.0f};
          _AABB_COLLISION found[kProximityLeaves];
          if (GetCustomCollisionList(found, pGroundBSP, &box, own, 4, kProximityLeaves) > 0 &&
              LeafCharacter(found[0].node)) {
            leaf = found[0].node;
            t = 1.0f;
          }
        }
        if (!leaf) {
          r->position.x += r->velocity.x, r->position.y += r->velocity.y, r->position.z += r->velocity.z;
          // lastFlightSound starts at 0, so the first sound normally plays at once. Storing the
          // tick minus 50 makes the next one start 50 ticks before this one ends: a length of 1000
          // repeats after just over 950.
          if (m_nKindWords[5] > 0 && dwV3DCurrentFrameTick - r->lastFlightSound > m_dwFlightSoundLength) {
            PlaySoundA(m_nKindWords[5], r->position.x, r->position.y, r->position.z);
            r->lastFlightSound = dwV3DCurrentFrameTick - 50;
          }
        } else {
          // The rocket stops a tenth of a step short of the contact, which keeps the blast centre
          // in front of the surface. With a step of 10 units and t = 0.5 it moves 4 units, not 5;
          // a proximity hit moves it 9.
          r->position.x += (t - 0.1f) * r->velocity.x;
          r->position.y += (t - 0.1f) * r->velocity.y;
          r->position.z += (t - 0.1f) * r->velocity.z;
          r->hitLeaf = leaf;
          r->state = 2;
        }
        for (unsigned long i = 0; i < r->groupCount; ++i) {
          r->group[i].world._41 = r->position.x;
          r->group[i].world._42 = r->position.y;
          r->group[i].world._43 = r->position.z;
        }
        Queue(r);
        break;
      }
      case 2:
        Impact(r);
        break;
      case 3:
        // The first object of the first package speaks for the whole group. A group without
        // objects has nothing to fade and is retired at once.
        if (!r->group || !r->group[0].objects || (r->group[0].objects->state & OBJ_STATE_HIDDEN)) {
          if (r->group && m_pRocketPool) m_pRocketPool->ReturnObject(r->group, r->groupCount);
          m_Rockets.RemoveNode(n);
          delete r;
        } else {
          Queue(r);
        }
        break;
      default:
        break;
    }
    n = next;
  }
  return 1;
}

// ------------------------------------------------------ network tracking

void* CWH_Rocket::GetShot(int back) { return back < 0 ? nullptr : ShotFromTail(m_Rockets, back); }

// The list search comes before any read of the record, because Update deletes finished rockets and
// a kept pointer may be stale. A shot counts as ended from the moment it collides, one Update
// before its blast.
bool CWH_Rocket::GetShotState(void* shot, SShotState* out) {
  auto* r = static_cast<ROCKET*>(shot);
  if (!r || m_Rockets.Find(r) < 0) return false;
  *out = {};
  out->ended = r->state != 0;
  out->victim = out->ended && r->hitLeaf ? LeafCharacter(r->hitLeaf) : nullptr;
  out->placed = 1;
  out->position = r->position;
  out->velocity = r->velocity;
  return true;
}

void CWH_Rocket::EndShot(void* shot, CHARACTER*) {
  auto* r = static_cast<ROCKET*>(shot);
  // The blast reaches whoever is in range, the victim or not.
  if (r && m_Rockets.Find(r) >= 0 && r->state == 0) r->state = 2;
}

// Has no effect once the rocket has left state 0, so a final position must be placed before
// EndShot is called. The model follows on the next Update; its orientation stays as fired.
void CWH_Rocket::PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) {
  auto* r = static_cast<ROCKET*>(shot);
  if (!r || m_Rockets.Find(r) < 0 || r->state != 0) return;
  if (position) r->position = *position;
  if (velocity) r->velocity = *velocity;
}
