/*
 * Sends a bolt from the pole's "muzzle" point and lets it jump between characters of other teams.
 * Fire only records the shot and sets START; Update then calls ChainStep, which makes one state
 * step per call: START, CHOOSE, BOLT, WAIT, back to CHOOSE while jumps remain, then END and IDLE.
 * m_End carries the last point hit into the next Choose, where it becomes m_Start, and m_Hit keeps
 * the slots in the order they were hit. Targets are chosen and damage is dealt only where
 * bServerSystem is set; elsewhere the chain just waits out the recovery.
 */
#include "game/equipment/lightning.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/math/matrixops.h"
#include "Engine/timing/frameclock.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/world/character.h"
#include "game/world/damage.h"
#include "game/world/queries.h"
#include "game/world/worldglobals.h"
#include "platform/system/crand.h"
#include "net/game/weaponkind.h"

namespace {
constexpr DWORD kBoltFrames = 6;
constexpr DWORD kHitFrames = 1;
// More bolt names than this in a definition are read past and not loaded.
constexpr int kMaxBoltNames = 64;
// More jumps than this make no sense in an arena of at most this many
// characters in range.
constexpr int kMaxJumps = MAX_CHARACTERS_IN_RANGE;

// A matrix that turns from onto the direction d (not normalised) at point,
// with its x axis scaled by scale.
D3DMATRIX TurnedOnto(__3DCOORD from, const __3DCOORD& d, float length, float scale, const __3DCOORD& at) {
  D3DMATRIX m;
  InitializeMatrix(&m);
  // Start and end can coincide; the turn is then skipped, as dividing by the length would give no
  // usable direction.
  if (length > 1e-6f) {
    __3DCOORD to = {d.x / length, d.y / length, d.z / length};
    MakeRotationMatrixAsVector(&from, &to, &m);
  }
  // Only the first row, the model's x axis, is scaled, so a bolt grows longer without growing
  // thicker.
  m._11 *= scale, m._12 *= scale, m._13 *= scale;
  m._41 = at.x, m._42 = at.y, m._43 = at.z;
  return m;
}
}  // namespace

COPT_Option* NewLightning(_WEAPON* weapon) { return new (std::nothrow) COPT_Lightning(weapon); }

COPT_Lightning::COPT_Lightning(_WEAPON* weapon) : COPT_Effect(weapon, WEAPON_KIND_LIGHTNING) {}

// The effects that Bolt adds to the character hold plain pointers to these pools, so they are
// dealt with here, before the unique_ptr members free the pools.
COPT_Lightning::~COPT_Lightning() {
  for (auto& p : m_pBolt) ReleasePoolEffects(p.get(), m_pCharacter);
  ReleasePoolEffects(m_pHitList.get(), m_pCharacter);
  DetachOptionObject(m_pCharacter);
}

int COPT_Lightning::JumpDamage(float minimum, float maximum, DWORD frameTick) {
  // The generator gives at most 32767, so a wider spread changes nothing.
  int spread = OptionTruncate(std::min(maximum - minimum, 32768.0f));
  // The remainder below is taken by spread, so zero must not get past this line.
  if (spread <= 0) return OptionTruncate(minimum);
  // The first number of the run-time generator after seeding it with the
  // frame clock, computed here so the program's shared generator is left
  // where it was.
  DWORD next = frameTick * 214013u + 2531011u;
  // Example: minimum 10, maximum 20, tick 0. next is 2531011, its upper part is 38, 38 % 10 is 8,
  // and the damage is 18. The maximum itself is not reached: this range gives 10 to 19.
  int r = static_cast<int>((next >> 16) & 0x7FFF);
  return OptionTruncate(minimum + static_cast<float>(r % spread));
}

// The values are read strictly in the order of the definition, so a read added, dropped or moved
// shifts all that follow it.
int COPT_Lightning::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  m_Stock.capacity = COPT_Stock::Capacity(params->GetInt());
  m_nRecovery = OptionTime(params->GetInt());
  m_fMin = params->GetFloat();
  m_fMax = params->GetFloat();
  m_nJumps = std::clamp(params->GetInt(), 0, kMaxJumps);
  m_nDelay = OptionTime(params->GetInt());
  m_nRadius = OptionTruncate(params->GetFloat());
  char pole[256];
  params->GetString(pole, sizeof pole - 16);
  int names = std::clamp(params->GetInt(), 0, kMaxBoltNames);
  m_nBoltPools = 0;
  for (int i = 0; i < names; ++i) {
    char bolt[256];
    params->GetString(bolt, sizeof bolt);
    // Names beyond kBoltPools are still read, to keep the reading position right. A name that
    // gives no pool takes no place, so the entries below m_nBoltPools are all usable and Bolt can
    // pick any of them.
    if (m_nBoltPools < kBoltPools)
      if (CObjectList* pool = NewOptionEffectPool(bolt, 1)) m_pBolt[m_nBoltPools++].reset(pool);
  }
  char hit[256];
  params->GetString(hit, sizeof hit);
  // Sized for one hit effect per jump, and at least one because a chain with a jump count of 0 can
  // still strike once.
  m_pHitList.reset(NewOptionEffectPool(hit, std::max(1, m_nJumps)));
  m_nSoundBolt = params->GetInt();
  m_nSoundHit = params->GetInt();
  m_Hit.clear();
  m_Hit.reserve(static_cast<size_t>(m_nJumps));
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  OptionShowNumber(this, m_Stock.capacity);
  if (!LoadPoleObject(pole, static_cast<int>(side))) return 0;
  return HasOptionPolePoint(m_pPoleModel, "muzzle") ? 1 : 0;
}

int COPT_Lightning::AddCount(int n) {
  int extra = m_Stock.Add(n);
  OptionShowNumber(this, m_Stock.Available());
  return extra;
}

// The unsigned difference stays right when the frame clock wraps. The comparison is strict: with a
// recovery of 500 the option is ready at 501 after the last shot. The stock is not looked at here
// but in QueryFire.
int COPT_Lightning::IsReady(int, ...) {
  return static_cast<int>(dwV3DCurrentFrameTick - m_dwLastFire) > m_nRecovery && IsEnabled() &&
         OptionControllerReady(this);
}

int COPT_Lightning::QueryFire(int, ...) { return m_Stock.Available() > 0 && IsReady(0); }

int COPT_Lightning::Fire(...) {
  if (!IsReady(0)) return 0;
  m_dwLastFire = dwV3DCurrentFrameTick;
  ++m_Stock.used;
  OptionShowNumber(this, m_Stock.Available());
  // START also restarts a chain that is still running: ChainStep clears the hit list and the jump
  // count there.
  m_nState = START;
  BeginEffect();
  return 1;
}

// Picks the next target around the point last hit. From the second jump on, an enemy not yet in
// m_Hit wins at once; if all have been hit, the one whose first entry in m_Hit is earliest wins.
// With hits 3, 5, 8 and both 3 and 5 in range, 3 is taken.
bool COPT_Lightning::Choose() {
  m_nPrevious = m_nCurrent;
  m_nCurrent = -1;
  // The new bolt starts where the last one ended; for the first jump that is the point stored by
  // START.
  m_Start = m_End;
  if (!m_pCharacter) return false;
  CHARACTER* found[MAX_CHARACTERS_IN_RANGE];
  int n = GetCharacterInRange(found, &m_Start, static_cast<float>(m_nRadius));
  CHARACTER* chosen = nullptr;
  size_t earliest = m_Hit.size();
  for (int i = 0; i < n; ++i) {
    CHARACTER* c = found[i];
    // The character just hit is left out, so a chain with a single enemy in range ends after one
    // bolt.
    if (c->slot == m_nPrevious || c->team == m_pCharacter->team) continue;
    if (m_nJumpCount == 0) {  // the first jump takes the last in the list
      chosen = c;
      continue;
    }
    auto at = std::find(m_Hit.begin(), m_Hit.end(), c->slot);
    if (at == m_Hit.end()) {
      chosen = c;
      earliest = 0;
      break;
    }
    if (static_cast<size_t>(at - m_Hit.begin()) < earliest) {
      earliest = static_cast<size_t>(at - m_Hit.begin());
      chosen = c;
    }
  }
  if (!chosen) return false;
  // Aims 5 units above the character's position. The next search and the next bolt start from this
  // raised point too.
  m_End = {chosen->position.x, chosen->position.y + 5.0f, chosen->position.z};
  m_Hit.push_back(chosen->slot);
  m_nCurrent = chosen->slot;
  return true;
}

// Draws the bolt and the hit, and on the server deals the damage. The jump is counted first, which
// is how Choose tells the first jump from later ones.
void COPT_Lightning::Bolt() {
  ++m_nJumpCount;
  __3DCOORD d = {m_End.x - m_Start.x, m_End.y - m_Start.y, m_End.z - m_Start.z};
  float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (m_nBoltPools > 0 && m_pCharacter) {
    // The x scale is a tenth of the distance, so 30 units give a scale of 3 and a model 10 units
    // long would span the gap.
    D3DMATRIX bolt = TurnedOnto({1, 0, 0}, d, l, l * 0.1f, m_Start);
    // The shared generator only picks the look of the bolt; the damage comes from JumpDamage and
    // does not depend on it.
    CObjectList* pool = m_pBolt[plat::Rand() % m_nBoltPools].get();
    if (auto* e = new (std::nothrow) COPT_PoolEffect(pool, &bolt, kBoltFrames, nullptr))
      m_pCharacter->eventHandlers.AddTail(e);
  }
  OptionPlaySound(m_nSoundBolt, &m_Start);
  if (bServerSystem) {
    int damage = JumpDamage(m_fMin, m_fMax, dwV3DCurrentFrameTick);
    // The target was chosen in an earlier step and is kept as a slot number, so it is looked up
    // again here; if the slot has become empty, the chain ends.
    CHARACTER* target =
        m_nCurrent >= 0 && m_nCurrent < MAX_CHARACTER_SLOT ? pCharacter[m_nCurrent] : nullptr;
    if (target) {
      CharacterDamage(target, damage, m_pCharacter, false);
      m_dwJumpTime = dwV3DCurrentFrameTick;
      m_nState = WAIT;
    } else {
      m_nState = END;
    }
  } else {
    m_nState = WAIT;
  }
  if (m_pHitList && m_pCharacter) {
    // Turning -x onto the direction of flight makes the model's +x side face back to where the
    // bolt came from.
    D3DMATRIX hit = TurnedOnto({-1, 0, 0}, d, l, 1.0f, m_End);
    if (auto* e = new (std::nothrow) COPT_PoolEffect(m_pHitList.get(), &hit, kHitFrames, nullptr))
      m_pCharacter->eventHandlers.AddTail(e);
  }
  OptionPlaySound(m_nSoundHit, &m_End);
}

void COPT_Lightning::ChainStep() {
  switch (m_nState) {
    case START:
      m_nCurrent = m_nPrevious = -1;
      if (!OptionPolePoint(m_pPoleModel, "muzzle", &m_End) && m_pCharacter) m_End = m_pCharacter->position;
      m_Start = m_End;
      m_nJumpCount = 0;
      m_Hit.clear();
      // Without bServerSystem the chain skips CHOOSE, so it picks no targets of its own.
      m_nState = bServerSystem ? CHOOSE : WAIT;
      break;
    case CHOOSE:
      m_nState = Choose() ? BOLT : END;
      break;
    case BOLT:
      Bolt();
      break;
    case WAIT:
      // Tested after a bolt, not before it, so a jump count of 0 or 1 gives one bolt when a target
      // is in range.
      if (m_nJumpCount >= m_nJumps)
        m_nState = END;
      else if (bServerSystem) {
        if (static_cast<int>(dwV3DCurrentFrameTick - m_dwJumpTime) > m_nDelay) m_nState = CHOOSE;
      } else if (static_cast<int>(dwV3DCurrentFrameTick - m_dwLastFire) > m_nRecovery) {
        m_nState = END;
      }
      break;
    case END:
      m_nState = IDLE;
      break;
    default:
      break;
  }
}

int COPT_Lightning::Update() {
  UpdateDisable();
  if (IsEnabled()) {
    // Runs from 1 at the shot down to 0 when recovered: 500 into a recovery of 2000 gives 0.75.
    // Later values fall below 0 and are clamped.
    float fill = m_nRecovery > 0
                     ? 1.0f - static_cast<float>(dwV3DCurrentFrameTick - m_dwLastFire) / static_cast<float>(m_nRecovery)
                     : 0.0f;
    m_Hud.dwIconColor = OPT_COLOR_SECOND;
    m_Hud.fFill = OptionClampFill(fill);
    m_Hud.dwTextColor = m_Stock.Available() > 0 ? OPT_COLOR_READY : OPT_COLOR_SECOND;
  } else {
    OptionShowDisabled(this);
  }
  // Runs while disabled as well, so that a chain set to END still gets to IDLE.
  ChainStep();
  return 1;
}

int COPT_Lightning::Reset() {
  m_Stock.used = m_Stock.extra = 0;
  m_dwLastFire = 0;
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  OptionShowNumber(this, m_Stock.capacity);
  // A running chain is sent through END, and the next Update brings it to IDLE.
  if (m_nState != IDLE) {
    m_nState = END;
    m_nCurrent = m_nPrevious = -1;
  }
  return COPT_Option::Reset();
}

bool COPT_Lightning::EffectRunning() const { return m_nState != IDLE && m_nState != END; }

// No further jump follows, as ChainStep only moves from END to IDLE.
void COPT_Lightning::StopEffect() {
  m_nState = END;
}
