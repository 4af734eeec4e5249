/*
 * Gives the robot a motion multiplier of 2 for a set time and shows a flame at the pole, then
 * makes the item wait out a recovery. Fire uses a charge and sets START; the next Update starts
 * the boost, later ones draw it, and STOP undoes it. The multiplier is added only where
 * bServerSystem is set, and its result reaches the character and its option flags through
 * PublishMotionRate. Readiness, the end of the boost and the HUD fill are all measured from
 * m_dwStart.
 */
#include "game/equipment/booster.h"

#include <cstdint>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/timing/frameclock.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/world/character.h"
#include "game/world/charsound.h"
#include "game/world/worldglobals.h"
#include "net/game/weaponkind.h"

// Shared by all boosters, so their loop sounds repeat by one common stamp.
DWORD COPT_Booster::s_dwLoopStamp = 0;

namespace {
constexpr const char* kEffectPoint = "boostereffect";
}

COPT_Option* NewBooster(_WEAPON* weapon) { return new (std::nothrow) COPT_Booster(weapon); }

COPT_Booster::COPT_Booster(_WEAPON* weapon) : COPT_Effect(weapon, WEAPON_KIND_BOOSTER) {}

COPT_Booster::~COPT_Booster() {
  // A boost cut short by the item's removal takes its multiplier with it.
  if (m_bMultiplier && m_pCharacter) {
    m_pCharacter->motionFrame.Delete(m_dwMultiplier);
    PublishMotionRate();
  }
  // ReturnEffect hands the flame back through m_pPool, so it must run before the pool goes.
  ReturnEffect();
  m_pPool.reset();
  DetachOptionObject(m_pCharacter);
}

int COPT_Booster::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  m_Stock.capacity = COPT_Stock::Capacity(params->GetInt());
  m_nDuration = OptionTime(params->GetInt());
  m_nRecovery = OptionTime(params->GetInt());
  char pole[256], effect[256];
  params->GetString(pole, sizeof pole - 16);
  params->GetString(effect, sizeof effect);
  m_nSoundStart = params->GetInt();
  m_nSoundLoop = params->GetInt();
  m_nSoundEnd = params->GetInt();
  m_pPool.reset(NewOptionEffectPool(effect, 1));
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  OptionShowNumber(this, m_Stock.capacity);
  // The item works without its pole model (the flame is then not shown).
  LoadPoleObject(pole, static_cast<int>(side));
  return 1;
}

int COPT_Booster::AddCount(int n) {
  int extra = m_Stock.Add(n);
  OptionShowNumber(this, m_Stock.Available());
  return extra;
}

int COPT_Booster::IsReady(int, ...) {
  // With a duration of 60 and a recovery of 120 the item is ready from a tick gap of 181.
  return static_cast<int>(dwV3DCurrentFrameTick - m_dwStart) > m_nDuration + m_nRecovery && IsEnabled() &&
         OptionControllerReady(this);
}

int COPT_Booster::QueryFire(int, ...) {
  return m_Stock.used < m_Stock.capacity + m_Stock.extra && IsReady(0);
}

int COPT_Booster::Fire(...) {
  if (!IsReady(0)) return 0;
  ++m_Stock.used;
  OptionShowNumber(this, m_Stock.Available());
  m_nState = START;
  m_dwStart = dwV3DCurrentFrameTick;
  BeginEffect();
  return 1;
}

void COPT_Booster::PublishMotionRate() {
  // Callers must have tested m_pCharacter. The rate is worked out from the multipliers now in
  // motionFrame, so this runs after each Add_Tail or Delete.
  CHARACTER* c = m_pCharacter;
  c->motionRate = c->motionFrame.GetMotionRate();
  if (c->optionFlags) c->optionFlags->SetFlag(OPTFLAG_MOTION_RATE, static_cast<unsigned long>(c->motionRate), 1);
}

void COPT_Booster::PlaceEffect() {
  if (!m_pEffect || !m_pPoleModel) return;
  __3DCOORD at;
  if (!OptionPolePoint(m_pPoleModel, kEffectPoint, &at)) {
    at = {m_pPoleModel->world._41, m_pPoleModel->world._42, m_pPoleModel->world._43};
  }
  for (unsigned long i = 0; i < m_dwEffectCount; ++i) {
    // The flame takes the pole's orientation; only the translation is replaced, by the effect
    // point or, when there is none, by the pole's origin.
    m_pEffect[i].world = m_pPoleModel->world;
    m_pEffect[i].world._41 = at.x;
    m_pEffect[i].world._42 = at.y;
    m_pEffect[i].world._43 = at.z;
  }
}

void COPT_Booster::ReturnEffect() {
  if (!m_pEffect) return;
  for (unsigned long i = 0; i < m_dwEffectCount; ++i)
    if (m_pEffect[i].objects) ObjectDisappear(m_pEffect[i].objects);
  m_pPool->ReturnObject(m_pEffect, m_dwEffectCount);
  // Null marks that nothing is borrowed, which makes a second call do nothing and lets the next
  // START take a flame.
  m_pEffect = nullptr;
  m_dwEffectCount = 0;
}

int COPT_Booster::Update() {
  UpdateDisable();
  int elapsed = static_cast<int>(dwV3DCurrentFrameTick - m_dwStart);
  if (IsEnabled()) {
    // The fill rises over the boost and falls over the recovery: with times of 60 and 120, a tick
    // gap of 30 gives 0.5, and so does one of 120, as 1 - 60 / 120.
    float fill = 0;
    if (m_nState == BOOSTING || m_nState == START)
      fill = m_nDuration > 0 ? static_cast<float>(elapsed) / static_cast<float>(m_nDuration) : 1.0f;
    else if (m_nRecovery > 0)
      fill = 1.0f - static_cast<float>(elapsed - m_nDuration) / static_cast<float>(m_nRecovery);
    m_Hud.dwIconColor = OPT_COLOR_SECOND;
    m_Hud.fFill = OptionClampFill(fill);
    m_Hud.dwTextColor = m_Stock.Available() > 0 ? OPT_COLOR_READY : OPT_COLOR_SECOND;
  } else {
    OptionShowDisabled(this);
    // The switch below handles STOP in this same call, so a disabled item loses its boost at once.
    if (m_nState == BOOSTING) m_nState = STOP;
  }
  switch (m_nState) {
    case START:
      if (m_nSoundStart > 0 && m_pCharacter) PlayCharacterSound(m_pCharacter, m_nSoundStart);
      m_nState = BOOSTING;
      if (bServerSystem && m_pCharacter) {
        // The id is kept so that exactly this multiplier can be deleted later.
        m_dwMultiplier = m_pCharacter->motionFrame.Add_Tail(2.0f);
        m_bMultiplier = true;
        PublishMotionRate();
      }
      if (!m_pEffect && m_pPool && m_pPool->GetAvailableCount()) {
        m_pEffect = m_pPool->GetObjectA(&m_dwEffectCount);
        if (!m_pEffect) m_dwEffectCount = 0;
        PlaceEffect();
        for (unsigned long i = 0; i < m_dwEffectCount; ++i)
          if (m_pEffect[i].objects) ObjectAppear(m_pEffect[i].objects);
      }
      break;
    case BOOSTING:
      // The flame is still drawn in this call; the next Update carries out STOP.
      if (elapsed > m_nDuration) m_nState = STOP;
      OptionRepeatSound(&s_dwLoopStamp, m_nSoundLoop, m_pCharacter);
      PlaceEffect();
      for (unsigned long i = 0; i < m_dwEffectCount; ++i)
        NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(&m_pEffect[i]),
                          reinterpret_cast<std::uintptr_t>(&m_pEffect[i].world), 0, 0, 0);
      break;
    case STOP:
      if (m_nSoundEnd > 0 && m_pCharacter) PlayCharacterSound(m_pCharacter, m_nSoundEnd);
      m_nState = IDLE;
      if (bServerSystem && m_pCharacter && m_bMultiplier) {
        m_pCharacter->motionFrame.Delete(m_dwMultiplier);
        m_bMultiplier = false;
        PublishMotionRate();
      }
      ReturnEffect();
      break;
    default:
      break;
  }
  return 1;
}

int COPT_Booster::Reset() {
  m_Stock.used = m_Stock.extra = 0;
  m_dwStart = 0;
  m_nState = IDLE;
  // The respawn that resets the item deletes every multiplier of the robot.
  m_bMultiplier = false;
  ReturnEffect();
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  OptionShowNumber(this, m_Stock.capacity);
  return COPT_Option::Reset();
}

bool COPT_Booster::EffectRunning() const { return m_nState == START || m_nState == BOOSTING; }

void COPT_Booster::StopEffect() {
  // Only the state changes here; the next Update plays the end sound, drops the multiplier and
  // returns the flame.
  m_nState = STOP;
}
