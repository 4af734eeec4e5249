/*
 * Throws a device that repairs the robot it hits or sets up a station that repairs robots in
 * range, driven by a state machine in Update. Throw moves it from IDLE to FLYING; a robot hit goes
 * through DIRECT_HIT to BACK, another landing through SET, WORKING and ENDS to BACK, and BACK
 * leads to IDLE. Update handles one state per call. Armour changes only where bServerSystem is
 * set, though the states run on the other machines too. The network functions read or steer the
 * same state.
 */
#include "game/equipment/repairstation.h"

#include <algorithm>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/log/tolvlog.h"
#include "Engine/object/object.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/eventscript.h"
#include "game/effect/toss.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/input/input.h"
#include "net/game/netquarn.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/damage.h"
#include "game/world/firing.h"
#include "game/world/queries.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"

DWORD dwRepairHealTick = 0;

namespace {

// The direct-hit effect: its objects come from the item's own pool, so the
// item keeps track of it. When the effect ends first it tells the item;
// when the item goes first it takes the effect out of the owner's list, so
// the objects are never given back to a pool that no longer exists.
class CRepairHitEffect : public CES_MatrixEffect {
 public:
  CRepairHitEffect(CObjectList* pool, const D3DMATRIX* at, COPT_RepairStation* item)
      : CES_MatrixEffect(pool, at, 1, nullptr), m_pItem(item) {}
  ~CRepairHitEffect() override {
    if (m_pItem) m_pItem->ForgetHitEffect(this);
  }
  // Set to null by the item's destructor, which stops the effect from calling back into an item
  // that is going away.
  COPT_RepairStation* m_pItem;
};

}  // namespace

COPT_Option* NewRepairStation(_WEAPON* weapon) { return new (std::nothrow) COPT_RepairStation(weapon); }

COPT_RepairStation::COPT_RepairStation(_WEAPON* weapon)
    : COPT_ThrownOption(weapon, kId), m_Crosshairs(weapon), m_pPath(std::make_unique<CToss>()) {}

COPT_RepairStation::~COPT_RepairStation() {
  // Each m_pItem is cleared before its delete, because the effect's destructor would otherwise
  // erase from m_HitEffects during this loop. The effects and the station go before the pools
  // their objects belong to.
  for (CEventHandler* e : m_HitEffects) {
    static_cast<CRepairHitEffect*>(e)->m_pItem = nullptr;
    if (m_pCharacter) m_pCharacter->eventHandlers.Remove(e);
    delete e;
  }
  m_HitEffects.clear();
  ReturnStation();
  delete m_pStationPool;
  delete m_pHitPool;
  DetachOptionObject(m_pCharacter);
}

void COPT_RepairStation::ForgetHitEffect(CEventHandler* effect) {
  m_HitEffects.erase(std::remove(m_HitEffects.begin(), m_HitEffects.end(), effect), m_HitEffects.end());
}

// Reads by position, so the order of the calls is the file format, unused values included. A
// result of 0, for negative numbers or a pole without a muzzle, makes COPT_Factory::Create delete
// the item.
int COPT_RepairStation::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  params->Rewind();
  m_nCapacity = params->GetInt();
  m_nRecovery = params->GetInt();
  params->GetFloat();  // read and not used
  m_fDirectArmour = params->GetFloat();
  m_fArmourPerSecond = params->GetFloat();
  m_nStationDuration = params->GetInt();
  // Clamped first because converting a float beyond the range of int is undefined.
  m_nRadius = static_cast<int>(std::clamp(params->GetFloat(), -1e6f, 1e6f));
  char pole[128], station[128], hit[128];
  params->GetString(pole, sizeof pole);
  params->GetString(station, sizeof station);
  m_nFlightAnim = params->GetInt();
  params->GetString(hit, sizeof hit);
  m_nSoundThrow = params->GetInt();
  m_nSoundDirect = params->GetInt();
  m_nSoundWorking = params->GetInt();
  params->GetInt();  // read and not used
  m_nSoundEnd = params->GetInt();
  SetHudText("%d", m_nCapacity);
  m_Hud.fFill = 0;
  m_Hud.dwTextColor = OPT_COLOR_READY;
  delete m_pStationPool;
  delete m_pHitPool;
  m_pStationPool = new CObjectList(GetOptionPAKPath(station), &OptionTexture, 1);
  m_pHitPool = new CObjectList(GetOptionPAKPath(hit), &OptionTexture, 1);
  // The two times are later cast to DWORD for comparison: -1 would turn into 4294967295 ms, a wait
  // of many days.
  if (m_nCapacity < 0 || m_nRecovery < 0 || m_nStationDuration < 0) {
    TolvLog.WriteLog("REPAIR STATION: capacity %d, recovery %d, duration %d out of range\r\n", m_nCapacity,
                     m_nRecovery, m_nStationDuration);
    return 0;
  }
  // The throw starts at the pole's muzzle: without it the item cannot be
  // used at all.
  LoadPoleObject(pole, static_cast<int>(side));
  m_pMuzzle = FindPoleDummy(m_pPoleModel, "muzzle");
  return m_pMuzzle ? 1 : 0;
}

int COPT_RepairStation::IsReady(int, ...) {
  // One device at a time: a station still out refuses, or a second throw
  // would lose the one standing.
  if (m_nState != IDLE) return 0;
  // Unsigned subtraction stays right when the tick counter wraps. The comparison is strict: with a
  // recovery of 5000 and an end at 10000, the item is ready from 15001.
  if (!(dwV3DCurrentFrameTick - m_dwLastEnd > static_cast<DWORD>(m_nRecovery))) return 0;
  if (!m_bEnabled) return 0;
  return m_pController && m_pController->IsReady(ROBOT_WEAPON_READY) ? 1 : 0;
}

int COPT_RepairStation::QueryFire(int, ...) {
  if (Available() <= 0) return 0;
  return IsReady(0);
}

DWORD COPT_RepairStation::InputHandler() {
  __3DCOORD point, direction;
  TryCharacterAimming(m_pCharacter, &m_Crosshairs, &point, &direction, 30);
  if (!m_pMuzzle) return 1;
  __3DCOORD start = PoleDummyPosition(m_pPoleModel, m_pMuzzle);
  if ((dwCurrentFrameKey & m_dwFireKey) && QueryFire(0)) {
    if (NET_bInitialized) {
      NET_FireTwoPoints(this, &start, &direction);
    } else {
      Fire(&start, &direction);
    }
  }
  return 1;
}

// The compiler cannot check these arguments: callers must pass two __3DCOORD pointers, start
// first. Null for either gives 0.
int COPT_RepairStation::Fire(...) {
  va_list args;
  OPT_VA_START(args);
  const __3DCOORD* start = va_arg(args, const __3DCOORD*);
  const __3DCOORD* direction = va_arg(args, const __3DCOORD*);
  va_end(args);
  if (!start || !direction) return 0;
  return Throw(*start, *direction);
}

int COPT_RepairStation::Throw(const __3DCOORD& start, const __3DCOORD& direction) {
  if (!IsReady(0)) return 0;
  m_dwLastEnd = dwV3DCurrentFrameTick;
  const __3DCOORD velocity = {direction.x * 5.0f, direction.y * 5.0f, direction.z * 5.0f};
  m_pPath->Initialize(&start, &velocity, &ExternalForce, 0.5f, m_pCharacter ? &m_pCharacter->leaf : nullptr);
  // The clamp keeps a too large number from wrapping in the WORD: 70000 becomes 65535 and not
  // 4464.
  Init2DAnimate(static_cast<WORD>(std::clamp(m_nFlightAnim, 0, 0xFFFF)), &m_Flight, start.x, start.y, start.z);
  m_nState = FLYING;
  m_pRepaired = nullptr;
  ++m_nUsed;
  SetHudText("%d", Available());
  PlayOptionSound(m_nSoundThrow, start);
  return 1;
}

void COPT_RepairStation::UpdateHud() {
  if (ShowDisabledHud()) return;
  // The bar fills while a station stands and empties during recovery: 5000 of 20000 ms gives 0.25,
  // and 2000 of 8000 ms of recovery gives 1 - 0.25 = 0.75. A length of zero gets a fixed value,
  // which avoids dividing by zero.
  float fill;
  if (m_nState != IDLE)
    fill = m_nStationDuration > 0 ? static_cast<float>(dwV3DCurrentFrameTick - m_dwStationStart) /
                                        static_cast<float>(m_nStationDuration)
                                  : 1.0f;
  else
    fill = m_nRecovery > 0
               ? 1.0f - static_cast<float>(dwV3DCurrentFrameTick - m_dwLastEnd) / static_cast<float>(m_nRecovery)
               : 0.0f;
  m_Hud.fFill = std::clamp(fill, 0.0f, 1.0f);
  m_Hud.dwTextColor = Available() < 1 ? OPT_COLOR_SECOND : OPT_COLOR_READY;
}

void COPT_RepairStation::ReturnStation() {
  if (!m_pStation) return;
  for (unsigned long i = 0; i < m_dwStationCount; ++i)
    if (m_pStation[i].objects) ObjectDisappear(m_pStation[i].objects);
  if (m_pStationPool) m_pStationPool->ReturnObject(m_pStation, m_dwStationCount);
  m_pStation = nullptr;
  m_dwStationCount = 0;
}

int COPT_RepairStation::Update() {
  UpdateDisable();
  UpdateHud();
  switch (m_nState) {
    case FLYING: {
      // Every machine follows the device to where it lands (a state that only
      // the deciding machine set would leave it flying for ever where that
      // state is not sent); only the deciding machine repairs.
      _AABB_BSP* leaf = m_pPath->Handler();
      if (!leaf) {
        ShowAnimationAt(&m_Flight, m_pPath->Position());
      } else if (leaf->nodeKind == BSP_NODE_CHARACTER && leaf->owner) {
        m_pTarget = static_cast<CHARACTER*>(leaf->owner);
        m_Point = m_pTarget->position;
        m_nState = DIRECT_HIT;
      } else {
        m_Normal = m_pPath->LastNormal();
        m_Point = m_pPath->Position();
        m_nState = SET;
      }
      break;
    }
    case DIRECT_HIT: {
      D3DMATRIX at = {};
      at._11 = at._22 = at._33 = at._44 = 1.0f;
      at._41 = m_Point.x, at._42 = m_Point.y, at._43 = m_Point.z;
      if (m_pCharacter) {
        auto* effect = new CRepairHitEffect(m_pHitPool, &at, this);
        m_HitEffects.push_back(effect);
        m_pCharacter->eventHandlers.AddTail(effect);
      }
      PlayOptionSound(m_nSoundDirect, m_Point);
      if (bServerSystem && IsValidCharacter(m_pTarget))
        CharacterItem(m_pTarget, m_pTarget->armor + static_cast<int>(m_fDirectArmour), m_pTarget->shield);
      // Kept for BACK, when m_pTarget is already null but GetShotState still reports the victim.
      m_pRepaired = m_pTarget;
      m_pTarget = nullptr;
      m_nState = BACK;
      break;
    }
    case SET: {
      // An empty pool does not stop the station: the count becomes 0, no model is drawn, and
      // WORKING still repairs.
      if (!m_pStation && m_pStationPool && m_pStationPool->GetAvailableCount() > 0)
        m_pStation = m_pStationPool->GetObjectA(&m_dwStationCount);
      if (!m_pStation) m_dwStationCount = 0;
      D3DMATRIX stand;
      MakeStandMatrix(m_Normal, m_Point, &stand);
      for (unsigned long i = 0; i < m_dwStationCount; ++i) {
        m_pStation[i].world = stand;
        if (m_pStation[i].objects) {
          ObjectAppear(m_pStation[i].objects);
          ObjectDisappear(m_pStation[i].objects);
        }
      }
      PlayOptionSound(m_nSoundWorking, m_Point);
      m_nState = WORKING;
      m_dwStationStart = dwV3DCurrentFrameTick;
      dwRepairHealTick = dwV3DCurrentFrameTick;
      break;
    }
    case WORKING: {
      for (unsigned long i = 0; i < m_dwStationCount; ++i) QueuePackage(&m_pStation[i]);
      if (bServerSystem) {
        CHARACTER* found[MAX_CHARACTERS_IN_RANGE];
        int n = GetCharacterInRange(found, &m_Point, static_cast<float>(m_nRadius));
        // Elapsed ms times armour per second, the rate first cut to a whole number. At a rate of
        // 50, 16 ms gives 0.8 and the stamp stays; at 32 ms the 1.6 hands out 1 armour and the
        // stamp moves to now.
        float amount = static_cast<float>(dwV3DCurrentFrameTick - dwRepairHealTick) *
                       static_cast<float>(static_cast<int>(m_fArmourPerSecond)) * 0.001f;
        if (amount > 1.0f) {
          for (int i = 0; i < n; ++i)
            if (IsValidCharacter(found[i]))
              CharacterItem(found[i], found[i]->armor + static_cast<int>(amount), found[i]->shield);
          // Moves on even when no robot is in range, so one that arrives later is not paid for the
          // time before.
          dwRepairHealTick = dwV3DCurrentFrameTick;
        }
      }
      if (dwV3DCurrentFrameTick - m_dwStationStart > static_cast<DWORD>(m_nStationDuration)) m_nState = ENDS;
      PlayOptionSound(m_nSoundWorking, m_Point);
      break;
    }
    case ENDS:
      ReturnStation();
      PlayOptionSound(m_nSoundEnd, m_Point);
      m_nState = BACK;
      break;
    case BACK:
      // The recovery time counts from here, replacing the stamp made in Throw. BACK lasts until
      // the next Update, so an ended shot can still be queried before IDLE makes GetShot return
      // null.
      m_nState = IDLE;
      m_dwLastEnd = dwV3DCurrentFrameTick;
      break;
    default:
      break;
  }
  return 1;
}

int COPT_RepairStation::Reset() {
  m_dwLastEnd = 0;
  m_nUsed = 0;
  m_nState = IDLE;
  m_pTarget = nullptr;
  m_pRepaired = nullptr;
  ReturnStation();
  int r = COPT_Option::Reset();
  SetHudText("%d", Available());
  m_Hud.fFill = 0;
  m_Hud.dwTextColor = OPT_COLOR_READY;
  return r;
}

// ------------------------------------------------------ network tracking

void* COPT_RepairStation::GetShot(int back) {
  // The path object stands for the shot, and it is the same pointer for each throw; in IDLE there
  // is no shot.
  if (back != 0 || m_nState == IDLE || !m_pPath) return nullptr;
  return m_pPath.get();
}

bool COPT_RepairStation::GetShotState(void* shot, SShotState* out) {
  if (!shot || shot != GetShot(0)) return false;
  *out = {};
  // Relies on the enum order: ENDS (5) and BACK (7) count as ended, SET (3) and WORKING (4) do
  // not.
  out->ended = m_nState == DIRECT_HIT || m_nState >= ENDS;
  // The robot it hit, while that robot still exists.
  CHARACTER* hit = m_nState == DIRECT_HIT ? m_pTarget : m_pRepaired;
  if (out->ended && IsValidCharacter(hit)) out->victim = hit;
  out->placed = 1;
  if (m_nState == FLYING) {
    out->position = m_pPath->Position();
    out->velocity = m_pPath->Velocity();
  } else {
    out->position = m_Point;
  }
  return true;
}

// Prepares the state and the point; the next Update carries out the hit or the end. A shot that is
// already ending is left alone.
void COPT_RepairStation::EndShot(void* shot, CHARACTER* victim) {
  if (!shot || shot != GetShot(0)) return;
  if (m_nState == FLYING && victim) {
    // The deciding machine saw it hit this robot: it does here too.
    m_pTarget = victim;
    m_Point = victim->position;
    m_nState = DIRECT_HIT;
  } else if (m_nState == FLYING) {
    m_Point = m_pPath->Position();
    m_nState = ENDS;
  } else if (m_nState == SET || m_nState == WORKING) {
    m_nState = ENDS;
  }
}

void COPT_RepairStation::PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) {
  if (!shot || shot != GetShot(0) || m_nState != FLYING) return;
  // A null pointer keeps the path's own value for that part.
  m_pPath->Place(position ? *position : m_pPath->Position(), velocity ? *velocity : m_pPath->Velocity());
}
