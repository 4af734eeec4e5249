/*
 * Launches one pulse per shot and carries it through launch, flight, burst and field as a small
 * state machine. InputHandler works out the direction and either sends it over the network or
 * calls Fire, which sets the state to LAUNCH; Update then drives PulseStep, several times a frame
 * for a larger stock. Only the server system goes on from the burst to the field that disables
 * characters, while a client rests after it. The item has a single pulse state, so a new shot
 * replaces whatever the last one was doing. The burst models come from a pool shared by all
 * instances and freed with the last.
 */
#include "game/equipment/emp.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/collision/collision.h"
#include "Engine/math/boundbox.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/crosshairs.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "net/game/netquarn.h"
#include "game/world/character.h"
#include "game/world/firing.h"
#include "game/input/input.h"
#include "game/world/queries.h"
#include "game/world/worldglobals.h"
#include "net/game/weaponkind.h"

CObjectList* COPT_EMP::s_pBoomList = nullptr;
int COPT_EMP::s_nInstances = 0;

namespace {
constexpr int kMuzzles = 3;
constexpr DWORD kBurstFrames = 15;
constexpr int kMaxPulseSteps = 256;
}  // namespace

COPT_Option* NewEMP(_WEAPON* weapon) { return new (std::nothrow) COPT_EMP(weapon); }

COPT_EMP::COPT_EMP(_WEAPON* weapon) : COPT_Effect(weapon, WEAPON_KIND_EMP) {
  // The first instance makes the shared pool and the destructor of the last one frees it, so the
  // count must change exactly once in each. The pool may be null, which the burst checks for.
  if (s_nInstances++ == 0) s_pBoomList = NewOptionEffectPool("empboom.pak", 16);
  m_pCrosshairs = new (std::nothrow) CCrosshairs(weapon);
}

COPT_EMP::~COPT_EMP() {
  delete m_pCrosshairs;
  if (--s_nInstances == 0) {
    // A burst still showing gives its copies back before the pool goes.
    ReleasePoolEffects(s_pBoomList, nullptr);
    delete s_pBoomList;
    s_pBoomList = nullptr;
  }
  DetachOptionObject(m_pCharacter);
}

int COPT_EMP::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  m_Stock.capacity = COPT_Stock::Capacity(params->GetInt());
  m_fSpeed = params->GetFloat();
  m_fRadius = params->GetFloat();
  m_fHalfHeight = params->GetFloat();
  m_nEffectDuration = OptionTime(params->GetInt());
  m_nDisableTime = OptionTime(params->GetInt());
  m_nLifetime = OptionTime(params->GetInt());
  m_nInterval = OptionTime(params->GetInt());
  m_nAnim = params->GetInt();
  char pole[256];
  params->GetString(pole, sizeof pole - 16);
  m_nSoundLaunch = params->GetInt();
  m_nSoundLoop = params->GetInt();
  m_nSoundBurst = params->GetInt();
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  OptionShowNumber(this, m_Stock.capacity);
  if (!LoadPoleObject(pole, static_cast<int>(side))) return 0;
  // The pulse leaves from the three muzzles in turn.
  for (int i = 1; i <= kMuzzles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "muzzle%d", i);
    if (!HasOptionPolePoint(m_pPoleModel, name)) return 0;
  }
  return 1;
}

// m_nMuzzle runs from 0 to 2 while the pole's names run from 1 to 3, so index 0 asks for
// "muzzle1".
bool COPT_EMP::Muzzle(__3DCOORD* out) const {
  char name[32];
  std::snprintf(name, sizeof name, "muzzle%d", m_nMuzzle + 1);
  return OptionPolePoint(m_pPoleModel, name, out);
}

int COPT_EMP::AddCount(int n) {
  int extra = m_Stock.Add(n);
  OptionShowNumber(this, m_Stock.Available());
  return extra;
}

int COPT_EMP::IsReady(int, ...) {
  return GetFrameGap(m_dwLastFire, dwV3DCurrentFrameTick) >= m_nInterval && IsEnabled() &&
         OptionControllerReady(this);
}

int COPT_EMP::QueryFire(int, ...) { return m_Stock.used < m_Stock.capacity + m_Stock.extra && IsReady(0); }

DWORD COPT_EMP::InputHandler() {
  if (!(dwCurrentFrameKey & GetFireKey()) || !QueryFire(0) || !m_pCharacter) return 0;
  __3DCOORD dir = {0, 0, 1};
  TryCharacterAimming(m_pCharacter, m_pCrosshairs, &m_Aim, &dir, 30);
  __3DCOORD from;
  if (!Muzzle(&from)) return 0;
  // The direction runs from the muzzle to the aim point and not from the crosshair's own origin,
  // so the pulse passes through what is aimed at. It is scaled to length 1 because PulseStep
  // multiplies it by the speed.
  __3DCOORD d = {m_Aim.x - from.x, m_Aim.y - from.y, m_Aim.z - from.z};
  float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // An aim point on the muzzle itself gives no direction: the pulse then
  // goes where the crosshair looks.
  if (l > 1e-6f) dir = {d.x / l, d.y / l, d.z / l};
  if (NET_bInitialized)
    NET_FireByteAndPoint(this, static_cast<unsigned char>(m_Stock.used), &dir);
  else
    Fire(&dir);
  return 1;
}

int COPT_EMP::Fire(...) {
  va_list ap;
  OPT_VA_START(ap);
  // The argument has no type check: a caller must pass a pointer to a direction, as a call with
  // nothing or another type would make this read undefined.
  const __3DCOORD* dir = va_arg(ap, const __3DCOORD*);
  va_end(ap);
  // The direction may come from the network: one that is not a number is
  // refused.
  if (!IsReady(0) || !dir || !OptionIsFinite(dir) || !Muzzle(&m_Pos)) return 0;
  m_Dir = *dir;
  m_nMuzzle = (m_nMuzzle + 1) % kMuzzles;
  ++m_Stock.used;
  OptionShowNumber(this, m_Stock.Available());
  m_Hud.fFill = 1.0f;
  m_nPulse = LAUNCH;
  m_dwLastFire = dwV3DCurrentFrameTick;
  BeginEffect();
  return 1;
}

// Runs again in each frame of the field, so characters who walk in later are caught as well. The
// range search is narrowed by a height band with open ends: at pulse height 10 and half-height 5,
// a character at 14 is affected and one at 15 is not.
void COPT_EMP::DisableAround() {
  CHARACTER* found[MAX_CHARACTERS_IN_RANGE];
  int n = GetCharacterInRange(found, &m_Pos, m_fRadius);
  for (int i = 0; i < n; ++i) {
    CHARACTER* c = found[i];
    float y = c->position.y;
    if (y > m_Pos.y - m_fHalfHeight && y < m_Pos.y + m_fHalfHeight && c->optionFlags)
      c->optionFlags->SetFlag(OPTFLAG_EMP_DISABLE, static_cast<unsigned long>(m_nDisableTime), 1);
  }
}

void COPT_EMP::PulseStep() {
  switch (m_nPulse) {
    case LAUNCH:
      Init2DAnimate(static_cast<WORD>(m_nAnim), &m_Anim, m_Pos.x, m_Pos.y, m_Pos.z);
      m_nPulse = FLYING;
      // The lifetime counts from the shot and not from this step.
      m_dwLaunch = m_dwLastFire;
      OptionPlaySound(m_nSoundLaunch, &m_Pos);
      m_dwLoopStamp = 0;
      break;
    case FLYING: {
      __3DCOORD step = {m_Dir.x * m_fSpeed, m_Dir.y * m_fSpeed, m_Dir.z * m_fSpeed};
      float t = 0;
      // The search covers just the distance of this step. With speed 20 and a hit at t = 7 the
      // pulse moves 7 along its direction and bursts there, so it cannot pass through a thin wall.
      // Without ground data or speed there is no search and the lifetime ends the flight.
      _AABB_BSP* hit = pGroundBSP && m_fSpeed > 0
                           ? GetCollideLineAABBBSP(pGroundBSP, &m_Pos, &m_Dir, m_fSpeed, &t,
                                                   m_pCharacter ? &m_pCharacter->leaf : nullptr, 4)
                           : nullptr;
      if (hit) {
        step = {m_Dir.x * t, m_Dir.y * t, m_Dir.z * t};
        m_pHitLeaf = hit;
        m_nPulse = BURST;
      }
      m_Pos = {m_Pos.x + step.x, m_Pos.y + step.y, m_Pos.z + step.z};
      if (Process2DAnimate(&m_Anim, 1) && m_Anim.show) m_Anim.show(&m_Anim.current, m_Pos.x, m_Pos.y, m_Pos.z);
      OptionRepeatSound(&m_dwLoopStamp, m_nSoundLoop, &m_Pos);
      // Measured in frames while movement is measured in steps, so a larger stock also reaches
      // farther in the same lifetime.
      if (GetFrameGap(m_dwLaunch, dwV3DCurrentFrameTick) > m_nLifetime) m_nPulse = BURST;
      break;
    }
    case BURST: {
      OptionPlaySound(m_nSoundBurst, &m_Pos);
      D3DMATRIX at = {};
      at._11 = at._22 = at._33 = at._44 = 1;
      at._41 = m_Pos.x, at._42 = m_Pos.y, at._43 = m_Pos.z;
      if (s_pBoomList)
        if (auto* e = new (std::nothrow) COPT_PoolEffect(s_pBoomList, &at, kBurstFrames, nullptr))
          GlobalScriptList.AddTail(e);
      // From here on m_dwLaunch holds the time of the burst, which the FIELD state measures the
      // effect duration from.
      m_dwLaunch = dwV3DCurrentFrameTick;
      m_nPulse = bServerSystem ? FIELD : IDLE_CLIENT;
      break;
    }
    case FIELD:
      DisableAround();
      if (GetFrameGap(m_dwLaunch, dwV3DCurrentFrameTick) > m_nEffectDuration) m_nPulse = IDLE;
      break;
    default:
      break;
  }
}

int COPT_EMP::Update() {
  UpdateDisable();
  if (!IsEnabled()) {
    OptionShowDisabled(this);
  } else if (m_Stock.Available() > 0) {
    int frames = GetFrameGap(m_dwLastFire, dwV3DCurrentFrameTick);
    // A last fire time of 0 means no shot since the reset, so no bar is shown. Otherwise the bar
    // empties over the interval: 15 frames into 60 gives 0.75.
    if (m_dwLastFire && frames < m_nInterval && m_nInterval > 0) {
      m_Hud.dwIconColor = OPT_COLOR_SECOND;
      m_Hud.fFill = OptionClampFill(1.0f - static_cast<float>(frames) / static_cast<float>(m_nInterval));
    } else {
      m_Hud.fFill = 0;
    }
    m_Hud.dwTextColor = OPT_COLOR_READY;
  } else {
    m_Hud.fFill = 0;
    m_Hud.dwTextColor = OPT_COLOR_SECOND;
  }
  // The pulse steps once for every charge the item holds, so a larger
  // stock flies faster. Once the burst's field has been laid this frame,
  // or the pulse rests, further passes would change nothing; and a stock
  // beyond what the network can count (one byte) is not stepped more
  // often than that, so an absurd capacity cannot stall the frame.
  int steps = std::min(m_Stock.capacity + m_Stock.extra, kMaxPulseSteps);
  // Capacity 3 with 1 extra charge gives four passes: in the frame of the shot one launches and
  // three fly. The flag is taken before the step so that a pass which turns the burst into the
  // field is followed by one that lays it, if passes remain.
  for (int i = 0; i < steps; ++i) {
    bool laid = m_nPulse == FIELD;
    PulseStep();
    if (m_nPulse == IDLE || m_nPulse == IDLE_CLIENT || (laid && m_nPulse == FIELD)) break;
  }
  return 1;
}

// Setting the pulse to idle drops one in flight without a burst, and the next shot starts from the
// first muzzle again.
int COPT_EMP::Reset() {
  m_dwLastFire = 0;
  m_Stock.used = m_Stock.extra = 0;
  m_nMuzzle = 0;
  m_nPulse = IDLE;
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  OptionShowNumber(this, m_Stock.capacity);
  return COPT_Option::Reset();
}

// A burst or a laid field does not count as running.
bool COPT_EMP::EffectRunning() const { return m_nPulse == LAUNCH || m_nPulse == FLYING; }

// The pulse is not removed but bursts where it is, on the next PulseStep.
void COPT_EMP::StopEffect() {
  m_nPulse = BURST;
}
