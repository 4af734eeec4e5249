/*
 * Throws ready-made walls from the pole, lets each fly until its first hit, stands it there as a
 * box leaf in the ground BSP and takes it away after its lifetime. LoadParam builds as many
 * records as the capacity asks for; m_Records owns them, while m_Free and m_Live hold bare
 * pointers that pass from one list to the other. Handler only steps paths and changes states, and
 * Update answers each state with models, sounds and collision. The network calls look a shot up in
 * m_Live and act through its state or path.
 */
#include "game/equipment/barricade.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "Engine/collision/collision.h"
#include "Engine/log/tolvlog.h"
#include "Engine/object/object.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/toss.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/equipment/placedshots.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"

namespace {

// What a standing barricade stops: robots moving (1), shots and thrown
// things (4), the camera (0x100) and sight (0x1000), like the arena's walls.
constexpr DWORD kBarricadeBits = 0x1105;

}  // namespace

COPT_Option* NewBarricade(_WEAPON* weapon) { return new (std::nothrow) COPT_Barricade(weapon); }

COPT_Barricade::COPT_Barricade(_WEAPON* weapon) : COPT_PlacedOption(weapon, kId) {}

COPT_Barricade::~COPT_Barricade() {
  for (auto& b : m_Records) {
    // The tree refers to the leaf inside the record, so the leaf must leave it before the record
    // is freed.
    if (b->node) DeleteAABBBSPLeaf(b->node, &b->leaf);
    b->node = nullptr;
    if (b->package) ReleaseObjectPackage(b->package, 1);
  }
  m_Records.clear();
  // The cache entry goes after the copies made from its package.
  if (m_pModelEntry) PAKObjectResource.ReleaseResource(m_pModelEntry);
  DetachOptionObject(m_pCharacter);
}

int COPT_Barricade::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  params->Rewind();
  int capacity = params->GetInt();
  int load = params->GetInt();
  m_nLifetime = params->GetInt();
  m_nInterval = params->GetInt();
  char model[128], pole[128];
  params->GetString(model, sizeof model);
  params->GetString(pole, sizeof pole);
  if (!LoadStockAndPole("BARRICADE", capacity, load, pole, side)) return 0;
  m_nParam7 = params->GetInt();
  m_nSoundVanish = params->GetInt();
  m_nSoundSet = params->GetInt();
  m_nSoundThrow = params->GetInt();
  m_nSoundLoop = params->GetInt();
  m_dwLoopLength = OptionSoundLength(m_nSoundLoop);

  // Every barricade is built now: play only moves them between the lists.
  PAK_OBJECTS objects;
  PAKObjectResource.GetResource(&m_pModelEntry, &objects, GetOptionPAKPath(model), &OptionTexture);
  if (objects.count == 0 || !objects.packages) return 0;
  for (int i = 0; i < capacity; ++i) {
    // Each record has its own allocation, so the bare pointers stay valid while m_Records grows. A
    // failure part way leaves the finished records to the destructor.
    auto b = std::make_unique<SBarricade>();
    MakeHierarchyReferenceObjectPackage(0, &objects.packages[0], &b->package);
    if (!b->package) return 0;
    EnableObjectTransformable(b->package, 1);
    b->path = std::make_unique<CToss>();
    b->leaf.leafKind = BSP_LEAF_BOX;
    b->leaf.nodeKind = BSP_NODE_FILE;
    b->leaf.typeBits = kBarricadeBits;
    b->leaf.mask2 = 0xFFFF;
    b->leaf.owner = b->package->objects;
    m_Free.push_back(b.get());
    m_Records.push_back(std::move(b));
  }
  return 1;
}

int COPT_Barricade::IsReady(int, ...) {
  if (GetFrameGap(m_dwLastFire, dwV3DCurrentFrameTick) < m_nInterval) return 0;
  if (!m_pController || !m_pController->IsReady(ROBOT_WEAPON_READY)) return 0;
  return m_Free.empty() ? 0 : 1;
}

int COPT_Barricade::Fire(...) { return Throw(); }

int COPT_Barricade::Throw() {
  if (!IsReady(0) || !m_pMuzzle) return 0;
  m_dwLastFire = dwV3DCurrentFrameTick;
  SBarricade* b = m_Free.front();
  m_Free.erase(m_Free.begin());
  m_Live.push_back(b);
  b->state = FLYING;
  b->node = nullptr;
  const D3DMATRIX& m = m_pPoleModel->world;
  __3DCOORD muzzle = PoleDummyPosition(m_pPoleModel, m_pMuzzle);
  // Backward along the matrix's third row, with 1 added upward: a third row of (0, 0, 1) gives (0,
  // 1, -2) a frame.
  __3DCOORD velocity = {-2.0f * m._31, 1.0f - m._32, -2.0f * m._33};
  // The path passes through the thrower's own leaf. The bounce only shapes the velocity left after
  // the hit, as the first hit ends the flight.
  b->path->Initialize(&muzzle, &velocity, &ExternalForce, 0.9f, m_pCharacter ? &m_pCharacter->leaf : nullptr);
  Init2DAnimate(kFlightAnimation, &b->flight, muzzle.x, muzzle.y, muzzle.z);
  PlayOptionSound(m_nSoundThrow, muzzle);
  b->generation = m_Stock.Fired();
  RefreshText();
  b->param7 = m_nParam7;
  return 1;
}

DWORD COPT_Barricade::Handler() {
  for (SBarricade* b : m_Live) {
    if (b->state == FLYING) {
      if (b->path->Handler()) b->state = LANDED;
    } else if (b->state == STANDING) {
      // Strictly greater: with a lifetime of 300 the barricade still stands at a gap of 300 and
      // vanishes from 301.
      if (GetFrameGap(b->setTime, dwV3DCurrentFrameTick) > m_nLifetime) b->state = VANISH;
    }
  }
  return 1;
}

void COPT_Barricade::TakeDown(SBarricade* b) {
  if (b->node) DeleteAABBBSPLeaf(b->node, &b->leaf);
  b->node = nullptr;
}

int COPT_Barricade::Update() {
  if (!bServerSystem) Handler();
  UpdateDisable();
  int elapsed = 0;
  DWORD time = GetDisableTime(&elapsed);
  UpdateChargeHud(&m_Hud, m_Stock, m_bEnabled != 0, time, elapsed, m_dwLastFire, m_nInterval, 0.0f);
  // No increment here: erasing moves the next barricade into slot i, so that case continues
  // without stepping on.
  for (std::size_t i = 0; i < m_Live.size();) {
    SBarricade* b = m_Live[i];
    OBJECT_PACKAGE* p = b->package;
    const __3DCOORD pos = b->path->Position();
    switch (b->state) {
      case FLYING:
        ShowAnimationAt(&b->flight, pos);
        break;
      case LANDED: {
        TolvLog.WriteLog("  Set barricade : %s, %x\r\n", m_pCharacter ? m_pCharacter->name : "",
                         static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(b)));
        p->world._41 = pos.x, p->world._42 = pos.y, p->world._43 = pos.z;
        if (p->objects) ObjectAppear(p->objects);
        PlayOptionSound(m_nSoundSet, pos);
        b->lastLoop = 0;
        b->leaf.box = p->box;
        // The package's box is relative to the model and the leaf has no world matrix, so the box
        // is shifted into world coordinates: a minx of -5 at x 100 becomes 95.
        b->leaf.box.minx += pos.x, b->leaf.box.maxx += pos.x;
        b->leaf.box.miny += pos.y, b->leaf.box.maxy += pos.y;
        b->leaf.box.minz += pos.z, b->leaf.box.maxz += pos.z;
        b->node = GetEnclosingAABBBSP(pGroundBSP, &b->leaf.box);
        TolvLog.WriteLog("  Set barricade Parent : %x\r\n",
                         static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(b->node)));
        // With no enclosing node the leaf stays out of the tree, and the null node tells TakeDown
        // that there is nothing to remove.
        if (b->node) AddAABBBSPLeaf(b->node, &b->leaf);
        b->setTime = dwV3DCurrentFrameTick;
        b->state = STANDING;
        break;
      }
      case STANDING:
        QueuePackage(p);
        if (m_nSoundLoop > 0 && dwV3DCurrentFrameTick - b->lastLoop >= m_dwLoopLength) {
          PlayOptionSound(m_nSoundLoop, pos);
          b->lastLoop = dwV3DCurrentFrameTick;
        }
        break;
      case VANISH:
        QueuePackage(p);
        if (p->objects) ObjectDisappear(p->objects);
        PlayOptionSound(m_nSoundVanish, pos);
        // The leaf leaves the tree at once, so the barricade blocks nothing while its model is
        // still disappearing.
        TakeDown(b);
        b->state = VANISHING;
        break;
      case VANISHING:
        if (!HasDisappeared(p->objects)) {
          QueuePackage(p);
          break;
        }
        m_Live.erase(m_Live.begin() + static_cast<std::ptrdiff_t>(i));
        m_Free.push_back(b);
        // The generation noted at the throw names the charge that ended.
        ChargeEnded(b->generation);
        continue;
      default:
        break;
    }
    ++i;
  }
  return 1;
}

int COPT_Barricade::Reset() {
  ResetStock();
  // Flying and standing barricades alike go straight back, without the VANISH steps; Throw sets
  // the state and node again.
  for (SBarricade* b : m_Live) {
    TakeDown(b);
    if (b->package && b->package->objects) ObjectDisappear(b->package->objects);
    m_Free.push_back(b);
  }
  m_Live.clear();
  return COPT_Option::Reset();
}

// ------------------------------------------------------ network tracking

COPT_Barricade::SBarricade* COPT_Barricade::Held(void* shot) const { return placedshots::Find(m_Live, shot); }

void* COPT_Barricade::GetShot(int back) { return placedshots::FromLast(m_Live, back); }

bool COPT_Barricade::GetShotState(void* shot, SShotState* out) {
  SBarricade* b = Held(shot);
  if (!b) return false;
  placedshots::PathState(*b, b->state >= VANISH, b->state == FLYING, out);
  return true;
}

void COPT_Barricade::EndShot(void* shot, CHARACTER*) {
  SBarricade* b = Held(shot);
  // States from VANISH on are left alone, or the barricade would start to vanish a second time.
  if (b && b->state < VANISH) b->state = VANISH;
}

void COPT_Barricade::PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) {
  SBarricade* b = Held(shot);
  placedshots::PlaceInFlight(b, b && b->state == FLYING, position, velocity);
}
