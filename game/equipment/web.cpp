/*
 * Throws a web that bursts on its first hit into strands, which stick to surfaces and block the
 * way for a while. Throw starts the path held in m_pPath, and Update steps m_nState from FLYING
 * through BURST, STRANDS_OUT and REMOVE back to IDLE, where a new throw becomes possible after the
 * recovery. Duration and recovery both count from m_dwFireTime, the tick of the throw. The strands
 * and their BSP leaves are made once and used again for every throw, so the leaves must be out of
 * the ground BSP before the next burst.
 */
#include "game/equipment/web.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Engine/log/tolvlog.h"

#include "Engine/collision/collision.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/groundspot.h"
#include "game/effect/toss.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/input/input.h"
#include "net/game/netquarn.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"

// Shared by all webs, so several of them lying at once play one loop sound between them and not
// one each.
DWORD dwWebLoopSoundTick = 0;

namespace {

// Strands leave 36 degrees apart about the hit normal (2880 units a turn).
constexpr int kStrandTurn = 288;
constexpr float kStrandDecalSize = 15.0f;
constexpr unsigned long kStrandDecalFade = 10;

}  // namespace

COPT_Option* NewWeb(_WEAPON* weapon) { return new (std::nothrow) COPT_Web(weapon); }

COPT_Web::COPT_Web(_WEAPON* weapon) : COPT_ThrownOption(weapon, kId) {
  // Each strand's block is made once: an object whose handler reacts to
  // touches, and its leaf, added to the ground BSP while the strand sticks.
  for (SStrand& s : m_Strands) {
    s.path = std::make_unique<CToss>();
    s.object = new OBJECT();
    ClearObject(s.object);
    if (GetObjectHandler)
      if (CObjectHandler* h = GetObjectHandler(s.object, kStrandHandlerType)) s.object->handlers.AddTail(h);
    s.leaf.leafKind = BSP_LEAF_BOX;
    s.leaf.nodeKind = BSP_NODE_FILE;
    s.leaf.typeBits = OPT_TOUCH_LEAF_BITS;
    s.leaf.mask2 = 0xFFFF;
    s.leaf.owner = s.object;
  }
  m_pPath = std::make_unique<CToss>();
}

// The leaves come out first: they are part of this object and name the strands' objects as owners,
// so the ground BSP must not hold them once both are gone.
COPT_Web::~COPT_Web() {
  RemoveLeaves();
  for (SStrand& s : m_Strands) {
    ReleaseObject(s.object);
    delete s.object;
  }
  // The web package was built from the packages of the resource entry, so it is released before
  // the entry.
  if (m_pWeb) ReleaseObjectPackage(m_pWeb, 1);
  if (m_pWebEntry) PAKObjectResource.ReleaseResource(m_pWebEntry);
  DetachOptionObject(m_pCharacter);
}

// Gives each strand a fixed speed from its index, so the pattern is the same on every machine
// without sending it. Strand 0 gets 0.75, strand 1 gets 1.305, strand 2 gets 1.86 and strand 3
// gets 0.915; the result stays between 0.75 and 2.235.
float COPT_Web::StrandSpeed(int i) { return (static_cast<float>((37 * i) % 100) * 0.01f + 0.5f) * 1.5f; }

int COPT_Web::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  params->Rewind();
  m_nCapacity = params->GetInt();
  m_nDuration = params->GetInt();
  m_nRecovery = params->GetInt();
  m_nStrandAnim = params->GetInt();
  m_fBlockSize = params->GetFloat();
  char model[128], pole[128];
  params->GetString(model, sizeof model);
  params->GetString(pole, sizeof pole);
  m_nSoundThrow = params->GetInt();
  m_nSoundBurst = params->GetInt();
  m_nSoundLoop = params->GetInt();
  m_dwLoopLength = OptionSoundLength(m_nSoundLoop);
  float half = m_fBlockSize * 0.5f;
  // The box is centred on the origin; Update copies it for each strand and moves the copy to where
  // the strand stuck. A block size of 20 gives 10 units to each side.
  m_StrandBox = {-half, -half, -half, half, half, half};
  // IsReady adds duration and recovery as unsigned values, so a negative sum would turn into an
  // enormous wait.
  if (m_nCapacity < 0 || m_nDuration < 0 || m_nRecovery < 0) {
    TolvLog.WriteLog("WEB: capacity %d, duration %d, recovery %d out of range\r\n", m_nCapacity, m_nDuration,
                     m_nRecovery);
    return 0;
  }
  LoadPoleObject(pole, static_cast<int>(side));
  m_pMuzzle = FindPoleDummy(m_pPoleModel, "muzzle1");
  // The muzzle point is required because a throw starts there. The web model is optional, and its
  // uses test m_pWeb for null.
  if (!m_pMuzzle) return 0;
  PAK_OBJECTS objects;
  PAKObjectResource.GetResource(&m_pWebEntry, &objects, GetOptionPAKPath(model), &OptionTexture);
  if (objects.count > 0 && objects.packages) {
    MakeHierarchyReferenceObjectPackage(0, &objects.packages[0], &m_pWeb);
    if (m_pWeb) EnableObjectTransformable(m_pWeb, 1);
  }
  SetHudText("%d", m_nCapacity);
  m_Hud.fFill = 0;
  m_Hud.dwTextColor = m_Hud.dwIconColor = OPT_COLOR_READY;
  return 1;
}

int COPT_Web::IsReady(int, ...) {
  DWORD wait = static_cast<DWORD>(m_nDuration) + static_cast<DWORD>(m_nRecovery);
  // The unsigned difference stays right when the tick counter wraps. With a duration of 300 and a
  // recovery of 100 the next throw is possible from tick 401 after the last.
  if (!(dwV3DCurrentFrameTick - m_dwFireTime > wait)) return 0;
  if (!m_pController || !m_pController->IsReady(ROBOT_WEAPON_READY)) return 0;
  return m_nState == IDLE && m_bEnabled ? 1 : 0;
}

// Adds the test for throws left, which IsReady does not make.
int COPT_Web::QueryFire(int, ...) {
  if (m_nUsed >= m_nCapacity + m_nCount) return 0;
  return IsReady(0);
}

// Throws against the third row of the pole's matrix with a lift of 1: if that row is (0, 0, 1),
// the velocity is (0, 1, -3).
void COPT_Web::ThrowVelocity(__3DCOORD* out) const {
  const D3DMATRIX& m = m_pPoleModel->world;
  *out = {-3.0f * m._31, 1.0f - m._32, -3.0f * m._33};
}

DWORD COPT_Web::InputHandler() {
  // A held key asks again on every call; the state and the wait in IsReady keep that from throwing
  // a second web too soon.
  if ((dwCurrentFrameKey & m_dwFireKey) && m_pPoleModel && QueryFire(0)) {
    __3DCOORD velocity;
    ThrowVelocity(&velocity);
    if (NET_bInitialized) {
      NET_FirePoint(this, &velocity);
    } else {
      Fire(&velocity);
    }
  }
  return 1;
}

// The velocity passed in is not read: Throw works it out again from the pole as it stands at that
// moment.
int COPT_Web::Fire(...) { return Throw(); }

int COPT_Web::Throw() {
  if (!IsReady(0) || !m_pMuzzle || !m_pPoleModel) return 0;
  // Counted after the checks, so a refused throw costs nothing.
  ++m_nUsed;
  __3DCOORD start = PoleDummyPosition(m_pPoleModel, m_pMuzzle);
  __3DCOORD velocity;
  ThrowVelocity(&velocity);
  m_pPath->Initialize(&start, &velocity, &ExternalForce, 0.9f, m_pCharacter ? &m_pCharacter->leaf : nullptr);
  if (m_pWeb && m_pWeb->objects) ObjectAppear(m_pWeb->objects);
  SetHudText("%d", Available());
  if (Available() <= 0) m_Hud.dwTextColor = OPT_COLOR_SECOND;
  m_Hud.dwIconColor = OPT_COLOR_SECOND;
  m_nState = FLYING;
  PlayOptionSound(m_nSoundThrow, start);
  m_dwFireTime = dwV3DCurrentFrameTick;
  return 1;
}

void COPT_Web::UpdateHud() {
  if (ShowDisabledHud()) return;
  float elapsed = static_cast<float>(dwV3DCurrentFrameTick - m_dwFireTime);
  float duration = static_cast<float>(m_nDuration), recovery = static_cast<float>(m_nRecovery);
  if (m_nState != IDLE) {
    m_Hud.fFill = duration > 0 ? std::min(elapsed, duration) / duration : 1.0f;
  } else {
    // Falls from 1 to 0 over the recovery: with a duration of 300 and a recovery of 100, tick 325
    // gives 0.75. A web ended early is idle before its duration is over, which would give more
    // than 1, so values outside the range show as empty.
    float fill = recovery > 0 ? 1.0f - (elapsed - duration) / recovery : 0.0f;
    m_Hud.fFill = fill >= 0.0f && fill <= 1.0f ? fill : 0.0f;
  }
  m_Hud.dwTextColor = Available() > 0 ? OPT_COLOR_READY : OPT_COLOR_SECOND;
}

// Sends the strands out in a ring around the hit normal. Each starts as a sideways speed with a
// lift of 1.5, is first turned to suit the surface and then turned about the normal by its index,
// 108 degrees for strand 3. The second turn must come last, because it is made about the normal of
// the real surface.
void COPT_Web::Burst() {
  if (m_pWeb && m_pWeb->objects) ObjectDisappear(m_pWeb->objects);
  __3DCOORD normal = m_pPath->LastNormal();
  __3DCOORD p = m_pPath->Position();
  // One unit off the surface.
  p = {p.x + normal.x, p.y + normal.y, p.z + normal.z};
  D3DMATRIX r1;
  MakeStandMatrix(normal, {0, 0, 0}, &r1);
  for (int i = 0; i < kStrands; ++i) {
    SStrand& s = m_Strands[i];
    __3DCOORD v = {StrandSpeed(i), 1.5f, 0.0f}, turned;
    VertexRotate(&v, &r1, &turned);
    D3DMATRIX about = {};
    about._11 = about._22 = about._33 = about._44 = 1.0f;
    MakeRotationMatrix(&about, &normal, kStrandTurn * i);
    VertexRotate(&turned, &about, &v);
    s.path->Initialize(&p, &v, &ExternalForce, 0.9f, m_pCharacter ? &m_pCharacter->leaf : nullptr);
    // Clamped before the cast, since a WORD would turn 70000 into 4464, a different animation.
    Init2DAnimate(static_cast<WORD>(std::clamp(m_nStrandAnim, 0, 0xFFFF)), &s.animation, p.x, p.y, p.z);
    s.state = STRAND_FLYING;
  }
  PlayOptionSound(m_nSoundBurst, p);
  m_nState = STRANDS_OUT;
}

// Forgets each node after the removal, so Reset, the REMOVE state and the destructor can all call
// this without taking a leaf out twice.
void COPT_Web::RemoveLeaves() {
  for (SStrand& s : m_Strands) {
    if (s.node) DeleteAABBBSPLeaf(s.node, &s.leaf);
    s.node = nullptr;
  }
}

int COPT_Web::Update() {
  UpdateDisable();
  UpdateHud();
  int elapsed = static_cast<int>(dwV3DCurrentFrameTick - m_dwFireTime);
  switch (m_nState) {
    case FLYING: {
      // Every machine follows the web to its burst: waiting for a state
      // that only the deciding machine sets would keep it flying for ever
      // where that state is not sent.
      if (m_pPath->Handler()) {
        m_nState = BURST;
        break;
      }
      const __3DCOORD up = {0, 1, 0};
      __3DCOORD v = m_pPath->Velocity();
      float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      m_World = D3DMATRIX{};
      m_World._11 = m_World._22 = m_World._33 = m_World._44 = 1.0f;
      // At almost no speed the matrix stays unturned, which avoids dividing by a length near zero.
      if (l > 1e-6f) {
        v = {v.x / l, v.y / l, v.z / l};
        MakeRotationMatrixAsVector(&up, &v, &m_World);
      }
      const __3DCOORD pos = m_pPath->Position();
      m_World._41 = pos.x, m_World._42 = pos.y, m_World._43 = pos.z;
      if (m_pWeb) {
        m_pWeb->world = m_World;
        QueuePackage(m_pWeb);
      }
      break;
    }
    case BURST:
      Burst();
      break;
    case STRANDS_OUT: {
      for (SStrand& s : m_Strands) {
        if (s.state == STRAND_FLYING) {
          if (s.path->Handler()) s.state = STRAND_STUCK;
          ShowAnimationAt(&s.animation, s.path->Position());
        } else if (s.state == STRAND_STUCK) {
          __3DCOORD at = s.path->Position();
          const __3DCOORD n = s.path->LastNormal();
          const __3DCOORD into = {-n.x, -n.y, -n.z};
          if (pGroundSpot) {
            // The mark lasts for what is left of the duration: 3000 with 600 elapsed gives 80. A
            // strand that sticks late would give a negative number, and the unsigned cast below
            // would make that huge, so it stops at 0.
            int hold = std::max(0, (m_nDuration - elapsed) / 30);
            pGroundSpot->AddSpot(&at, &into, kStrandDecalSize, AnimationTexture(m_nStrandAnim),
                                 static_cast<unsigned long>(hold), kStrandDecalFade, CGroundSpot::SPOT_EXPLOSION,
                                 nullptr, 5, 6);
          }
          // The block is added only where bServerSystem is set. The node is kept because
          // RemoveLeaves needs it to take the leaf out again; if no enclosing node is found, the
          // strand is shown without a block.
          if (bServerSystem && !s.node) {
            s.leaf.box = m_StrandBox;
            s.leaf.box.minx += at.x, s.leaf.box.maxx += at.x;
            s.leaf.box.miny += at.y, s.leaf.box.maxy += at.y;
            s.leaf.box.minz += at.z, s.leaf.box.maxz += at.z;
            s.node = GetEnclosingAABBBSP(pGroundBSP, &s.leaf.box);
            if (s.node) AddAABBBSPLeaf(s.node, &s.leaf);
          }
          // Makes sure the mark and the block are placed once per strand.
          s.state = STRAND_DONE;
        }
      }
      if (m_nSoundLoop > 0 && dwV3DCurrentFrameTick - dwWebLoopSoundTick > m_dwLoopLength) {
        PlayOptionSound(m_nSoundLoop, m_pPath->Position());
        dwWebLoopSoundTick = dwV3DCurrentFrameTick;
      }
      // Since the time runs from the throw, a long flight leaves the strands less time on the
      // ground.
      if (elapsed >= m_nDuration) m_nState = REMOVE;
      break;
    }
    case REMOVE:
      RemoveLeaves();
      // Strands still in flight are stopped as well, not just those that stuck.
      for (SStrand& s : m_Strands) s.state = STRAND_DONE;
      m_nState = IDLE;
      break;
    default:
      break;
  }
  return 1;
}

int COPT_Web::Reset() {
  m_nUsed = 0;
  RemoveLeaves();
  // Leaves the last step to the next Update, which puts the strands to rest and sets IDLE.
  if (m_nState != IDLE) m_nState = REMOVE;
  if (m_pWeb && m_pWeb->objects) ObjectDisappear(m_pWeb->objects);
  m_dwFireTime = 0;
  int r = COPT_Option::Reset();
  // Comes after the base Reset because Available also reads m_nCount, which is not declared in
  // COPT_ThrownOption, so the text shows the count as that call leaves it.
  SetHudText("%d", Available());
  m_Hud.fFill = 0;
  m_Hud.dwTextColor = m_Hud.dwIconColor = OPT_COLOR_READY;
  return r;
}

// ------------------------------------------------------ network tracking

void* COPT_Web::GetShot(int back) {
  // One web is out at a time, so only the last shot, 0, exists. The handle is the path object,
  // which is made once, so successive throws share the same handle.
  if (back != 0 || m_nState == IDLE || !m_pPath) return nullptr;
  return m_pPath.get();
}

bool COPT_Web::GetShotState(void* shot, SShotState* out) {
  if (!shot || shot != GetShot(0)) return false;
  *out = {};
  // REMOVE lasts until the next Update; after that the state is IDLE and GetShot no longer gives
  // the web out.
  out->ended = m_nState == REMOVE;
  out->placed = 1;
  out->position = m_pPath->Position();
  if (m_nState == FLYING) out->velocity = m_pPath->Velocity();
  return true;
}

void COPT_Web::EndShot(void* shot, CHARACTER*) {
  if (!shot || shot != GetShot(0) || m_nState == REMOVE) return;
  // A web still in the air goes without bursting.
  if (m_nState == FLYING && m_pWeb && m_pWeb->objects) ObjectDisappear(m_pWeb->objects);
  // The next Update takes the blocks away, just as when the duration runs out.
  m_nState = REMOVE;
}

void COPT_Web::PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) {
  if (!shot || shot != GetShot(0) || m_nState != FLYING) return;
  // A null position or velocity keeps the current one, so either can be corrected alone.
  m_pPath->Place(position ? *position : m_pPath->Position(), velocity ? *velocity : m_pPath->Velocity());
}
