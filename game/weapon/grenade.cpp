/*
 * Throws grenades, moves them along their paths and turns contact or an expired fuse into a blast.
 * InputHandler asks for a throw, Fire appends a record holding a path and a pooled model, and
 * Update carries that record from flying (0) through exploding (1) to fading (2) before releasing
 * it. The network methods work on the same list: they read or move a flying grenade, or set its
 * state to 1 so that the next Update explodes it. Models belong to the pool, so they go back
 * before the pool is deleted.
 */
#include "game/weapon/grenade.h"

#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/camera/camera.h"
#include "Engine/math/boundbox.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/sound/sound.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "game/controls/commandbits.h"
#include "game/effect/eventscript.h"
#include "game/effect/groundspot.h"
#include "game/effect/toss.h"
#include "game/frame/frame.h"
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
#include "game/world/queries.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"
#include "net/game/weaponkind.h"

using namespace weaponrules;

CWeaponHandler* NewGrenadeHandler(_WEAPON* weapon) { return new (std::nothrow) CWH_Grenade(weapon); }

CWH_Grenade::CWH_Grenade(_WEAPON* weapon) : CWeaponHandler(weapon, WEAPON_KIND_GRENADE) { m_nFireMotion = 1; }

CWH_Grenade::~CWH_Grenade() {
  for (auto* n = m_Grenades.GetHead(); n; n = n->next) Release(n->value);
  m_Grenades.RemoveAll();
  delete m_pPool;
}

// Returns the model to the pool and frees the path and the record. The list node is left alone, so
// the caller must remove it.
void CWH_Grenade::Release(GRENADE* g) {
  if (g->model && m_pPool) m_pPool->ReturnObject(g->model, g->modelCount);
  delete g->path;
  delete g;
}

// The numbers fill 52 bytes: seven fields up to 28, then six sound words of 4 bytes. The text
// lines follow, the second one starting after the bytes the first one used.
int CWH_Grenade::Initialize(void* data) {
  CInitBlock b(data, GetInitDataSize());
  DWORD part = 0;
  if (!b.Float(0, &m_fSpeed) || !b.Int(4, &m_nInterval) || !b.Int(8, &m_nFuse) || !b.Dword(12, &part) ||
      !b.Int(16, &m_nMaxDamage) || !b.Float(20, &m_fRadius) || !b.Float(24, &m_fHeat))
    return 0;
  for (int i = 0; i < 6; ++i)
    if (!b.Int(28 + 4 * i, &m_nKindWords[i])) return 0;
  m_nDecalAnimation = 76, m_fDecalSize = 20.0f, m_nDecalHold = 100, m_nDecalFade = 50;
  m_pPart = GetCharacterObject(m_pCharacter, part);
  if (!m_pPart) return 0;
  char line[DATA_TEXT_LINE_MAX];
  int used = b.Name(52, line);
  SetName(0, line);
  m_pMuzzle = m_pPart->objects ? FindPointDummyByName(m_pPart->objects, "muzzle") : nullptr;
  if (!m_pMuzzle || !used || !b.Name(52 + used, line)) return 0;
  delete m_pPool;
  m_pPool = new CObjectList(GetEffectPAKPath(line), &EffectTexture, 10);
  if (!m_pPool->IsValid() || m_pPool->GetAvailableCount() == 0) return 0;
  // A radius of 0 or less would divide by zero: such a blast has no fall-off.
  m_fSlope = m_fRadius > 0 ? -static_cast<float>(m_nMaxDamage) / m_fRadius : 0.0f;
  return 1;
}

DWORD CWH_Grenade::InputHandler() {
  if (m_pController && m_pController->IsReady(ROBOT_AIM)) m_pController->Action(ROBOT_AIM, ViewT, 1440 - ViewP);
  // The key state must differ from the previous frame's, so holding fire with no other key
  // changing does not throw again. QueryFire comes last because it takes the shot and must not run
  // without the key.
  if (dwCurrentFrameKey != dwPreviousFrameKey && (dwCurrentFrameKey & CMD_FIRE) && QueryFire(0)) {
    // In a network game the throw is handed to the network layer instead of being made here
    // directly.
    if (NET_bInitialized)
      NET_FireNoData(this);
    else
      Fire();
  }
  return 1;
}

int CWH_Grenade::IsReady(int, ...) { return weaponshot::IsPacedShotReady(this, m_dwLastThrow, m_nInterval, m_fHeat); }

int CWH_Grenade::QueryFire(int, ...) { return weaponshot::TakeShot(this, &m_dwLastThrow); }

int CWH_Grenade::Fire(...) {
  if (!m_pCharacter) return 0;
  auto* g = new GRENADE{};
  g->visible = 1;
  g->state = 0;
  g->throwTick = dwV3DCurrentFrameTick;
  // An empty pool still throws: the grenade flies and explodes unseen, so
  // that every throw appends exactly one record.
  g->model = m_pPool ? m_pPool->GetObjectA(&g->modelCount) : nullptr;
  if (!g->model) g->modelCount = 0;
  g->orientation = m_pCharacter->world;
  __3DCOORD muzzle = MuzzlePoint(m_pPart, m_pMuzzle);
  OBJECT_PACKAGE* body = GetCharacterObject(m_pCharacter, 1);
  const D3DMATRIX& m = body ? body->world : m_pCharacter->world;
  // The throw goes against the third row of the body's matrix, with a fixed 1.5 added upwards: a
  // row of (0, 0, 1) and speed 4 give (0, 1.5, -4).
  __3DCOORD velocity = {-m._31 * m_fSpeed, 1.5f - m._32 * m_fSpeed, -m._33 * m_fSpeed};
  g->path = new CToss();
  g->path->Initialize(&muzzle, &velocity, &ExternalForce, 0.9f, &m_pCharacter->leaf);
  // Puts the models at the muzzle at once, since their matrices are not computed from the path
  // until Update runs.
  for (unsigned long i = 0; i < g->modelCount; ++i) {
    OBJECT_PACKAGE& p = g->model[i];
    p.world._41 = muzzle.x, p.world._42 = muzzle.y, p.world._43 = muzzle.z;
    if (p.objects) ObjectAppear(p.objects);
  }
  if (m_nKindWords[5] != 0) {
    m_dwFlightSoundLength = static_cast<DWORD>(GetPlayTime(m_nKindWords[5]));
    // Zero makes the whole current tick count as elapsed, so the flight sound is due early in the
    // flight instead of one sound length after the throw.
    g->lastFlightSound = 0;
  }
  m_Grenades.AddTail(g);
  if (m_nKindWords[4] > 0) PlaySoundA(m_nKindWords[4], muzzle.x, muzzle.y, muzzle.z);
  QueryGauge(m_pController, m_fHeat, bServerSystem);
  return CWeaponHandler::Fire();
}

// Applies the blast once and moves the grenade to fading. Damage is dealt where bServerSystem is
// set, while the push, mark, sound and explosion happen on whichever machine runs this.
void CWH_Grenade::Explode(GRENADE* g) {
  __3DCOORD p = g->path->Position();
  CHARACTER* inRange[MAX_CHARACTERS_IN_RANGE];
  int count = GetCharacterInRange(inRange, &p, m_fRadius);
  for (int i = 0; i < count; ++i) {
    CHARACTER* c = inRange[i];
    if (bServerSystem) {
      // Fall-off uses the distance to the character's bounding box, not its centre: maximum damage
      // 100 and radius 20 give a slope of -5, so a box 8 away takes 60.
      float damage = static_cast<float>(m_nMaxDamage) + m_fSlope * GetBoundBoxDistance(&c->leaf.box, &p);
      CharacterDamage(c, static_cast<int>(damage), m_pCharacter, false);
    }
    KnockBack(c, BlastPush(p, c->position, m_fRadius), 30);
  }
  // Raised after damage and push have used the true blast point; the mark, sound and explosion use
  // the lifted one.
  p.y += 1.0f;
  if (pGroundSpot)
    pGroundSpot->AddSpot(&p, &AxisNegativeY, m_fDecalSize, FirstFrameTexture(m_nDecalAnimation),
                         static_cast<unsigned long>(m_nDecalHold), static_cast<unsigned long>(m_nDecalFade),
                         CGroundSpot::SPOT_EXPLOSION, nullptr, 5, 6);
  PlayHitSound(m_nKindWords, g->leaf, p);
  GlobalScriptList.AddTail(new CES_BigBoom(&p, 5));
  // Starts the fade; the models must stay with the grenade until Update finds them hidden.
  for (unsigned long i = 0; i < g->modelCount; ++i)
    if (g->model[i].objects) ObjectDisappear(g->model[i].objects);
  g->state = 2;
}

int CWH_Grenade::Update() {
  for (auto* n = m_Grenades.GetHead(); n;) {
    GRENADE* g = n->value;
    // Taken before the node can be removed below.
    auto* next = n->next;
    if (g->state == 0) {
      _AABB_BSP* leaf = g->path->Handler();
      int age = GetFrameGap(g->throwTick, dwV3DCurrentFrameTick);
      if (leaf) {
        g->leaf = leaf;
        g->state = 1;
      } else if (age > m_nFuse) {
        g->state = 1;
      } else {
        const __3DCOORD& at = g->path->Position();
        if (m_nKindWords[5] != 0 &&
            dwV3DCurrentFrameTick - g->lastFlightSound > m_dwFlightSoundLength) {
          if (m_nKindWords[5] > 0) PlaySoundA(m_nKindWords[5], at.x, at.y, at.z);
          // Dating the sound 50 ticks back makes the next one overlap the end of this one: a
          // length of 1000 repeats after just over 950 ticks.
          g->lastFlightSound = dwV3DCurrentFrameTick - 50;
        }
        g->orientation._41 = at.x, g->orientation._42 = at.y, g->orientation._43 = at.z;
        D3DMATRIX spin;
        InitializeMatrix(&spin);
        // The angle falls by 192 a frame and repeats every 15 frames: age 0 gives 2880, age 1
        // gives 2688, age 14 gives 192.
        SetMatrix(static_cast<WORD>((15 - age % 15) * 192), 0, 240, &spin);
        for (unsigned long i = 0; i < g->modelCount; ++i) MultiplyMatrix(&spin, &g->orientation, &g->model[i].world);
      }
    }
    // A separate test, not an else of the flight branch, so a grenade that lands or burns out
    // explodes in the same pass. One marked by EndShot skips the flight step and explodes where it
    // was.
    if (g->state == 1) {
      Explode(g);
    } else if (g->state == 2) {
      // Parts without objects count as hidden, so a grenade thrown from an empty pool is retired
      // on the Update after its explosion.
      bool hidden = true;
      for (unsigned long i = 0; i < g->modelCount; ++i)
        if (g->model[i].objects && !(g->model[i].objects->state & OBJ_STATE_HIDDEN)) hidden = false;
      if (hidden) {
        m_Grenades.RemoveNode(n);
        Release(g);
        n = next;
        continue;
      }
    }
    // The queue receives addresses inside the model, so a fading grenade is still drawn from here,
    // and a released one has already left the loop.
    for (unsigned long i = 0; i < g->modelCount; ++i)
      NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(&g->model[i]),
                        reinterpret_cast<std::uintptr_t>(&g->model[i].world), 0, 0, 0);
    n = next;
  }
  return 1;
}

int CWH_Grenade::Select() { return SetCharacterAimmingMode(m_pCharacter); }

// ------------------------------------------------------ network tracking

void* CWH_Grenade::GetShot(int back) { return back < 0 ? nullptr : ShotFromTail(m_Grenades, back); }

// The pointer is looked up in the list before it is read, so a grenade already retired yields
// false instead of a read of freed memory.
bool CWH_Grenade::GetShotState(void* shot, SShotState* out) {
  auto* g = static_cast<GRENADE*>(shot);
  if (!g || m_Grenades.Find(g) < 0) return false;
  *out = {};
  out->ended = g->state != 0;
  out->placed = g->path != nullptr;
  if (g->path) {
    out->position = g->path->Position();
    out->velocity = g->path->Velocity();
  }
  return true;
}

// Marks the grenade and leaves the blast to the next Update; one already exploding or fading is
// untouched, so it cannot explode twice.
void CWH_Grenade::EndShot(void* shot, CHARACTER*) {
  auto* g = static_cast<GRENADE*>(shot);
  // The blast reaches whoever is in range, the victim or not.
  if (g && m_Grenades.Find(g) >= 0 && g->state == 0) g->state = 1;
}

// Corrects a grenade still in flight. A null position or velocity keeps the path's current one, so
// either can be changed alone.
void CWH_Grenade::PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) {
  auto* g = static_cast<GRENADE*>(shot);
  if (!g || m_Grenades.Find(g) < 0 || g->state != 0 || !g->path) return;
  g->path->Place(position ? *position : g->path->Position(), velocity ? *velocity : g->path->Velocity());
}
