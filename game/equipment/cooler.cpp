/*
 * Lowers the rate at which the robot's overheat gauge rises while the item is in use, then holds
 * the item back until a recovery time has passed. Fire takes a charge, sets the heat scale and
 * starts the drain gauge; Update runs the active gauge each frame and calls Finish when the drain
 * is nearly empty. Stop is the shared way out that puts the scale back to 1. Readiness rests on
 * both the frames since m_dwStart and the recharge gauge, so LoadParam must have made the gauges
 * before the item can fire.
 */
#include "game/equipment/cooler.h"

#include <algorithm>
#include <new>

#include "Engine/object/object.h"
#include "Engine/timing/frameclock.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/weapon/gauge.h"
#include "game/world/character.h"
#include "game/world/charsound.h"
#include "game/world/robot.h"
#include "net/game/weaponkind.h"

namespace {
// The type is tested before the cast because the controller need not be a robot. Callers treat
// null as having no heat to scale and go on with the rest of their work.
COverheatGauge* OwnerOverheatGauge(CWeaponHandler* item) {
  CCharacterHandler* c = item->m_pController;
  if (!c || c->m_dwType != CCH_ROBOT) return nullptr;
  return static_cast<CCH_Robot*>(c)->GetGauge();
}
}  // namespace

COPT_Option* NewCooler(_WEAPON* weapon) { return new (std::nothrow) COPT_Cooler(weapon); }

COPT_Cooler::COPT_Cooler(_WEAPON* weapon) : COPT_Effect(weapon, WEAPON_KIND_COOLER) {}

COPT_Cooler::~COPT_Cooler() {
  // The robot's heat goes back to normal with the item gone.
  if (m_bActive)
    if (COverheatGauge* g = OwnerOverheatGauge(this)) g->SetIncreasingScale(1.0f);
  DetachOptionObject(m_pCharacter);
}

int COPT_Cooler::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  m_Stock.capacity = COPT_Stock::Capacity(params->GetInt());
  m_fHeatScale = params->GetFloat();
  // A duration or recovery below one frame would stop the gauges' rates
  // from being numbers.
  m_nDuration = std::max(1, OptionTime(params->GetInt()));
  m_nRecovery = std::max(1, OptionTime(params->GetInt()));
  char pole[256];
  params->GetString(pole, sizeof pole - 16);
  m_nSoundStart = params->GetInt();
  m_nSoundLoop = params->GetInt();
  m_nSoundEnd = params->GetInt();
  // Each rate is one part in the length of its phase: a duration of 200 gives the drain -0.005, a
  // recovery of 400 gives the recharge 0.0025. The recharge starts full, so a freshly loaded item
  // does not have to recover first.
  m_pDrain.reset(new CGauge(1.0f, 0.0f, -1.0f / static_cast<float>(m_nDuration), 0, 126, 126, 0, 0, 0, 0,
                            CGauge::RIGHT_TO_LEFT));
  m_pRecharge.reset(new CGauge(1.0f, 1.0f, 1.0f / static_cast<float>(m_nRecovery), 0, 127, 127, 0, 0, 0, 0,
                               CGauge::RIGHT_TO_LEFT));
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  OptionShowNumber(this, m_Stock.capacity);
  if (!LoadPoleObject(pole, static_cast<int>(side))) return 0;
  // The cooler's cloud stays hidden until the item is used.
  if (m_pPoleModel && m_pPoleModel->objects) ObjectDisappear(m_pPoleModel->objects);
  return 1;
}

void COPT_Cooler::ShowCount() { OptionShowNumber(this, m_Stock.Available()); }

int COPT_Cooler::AddCount(int n) {
  int extra = m_Stock.Add(n);
  ShowCount();
  return extra;
}

int COPT_Cooler::IsReady(int, ...) {
  if (!OptionControllerReady(this) || m_bActive) return 0;
  // Duration and recovery are counted together from the moment of firing, so cutting the cooling
  // short does not bring the next use forward.
  if (GetFrameGap(m_dwStart, dwV3DCurrentFrameTick) < m_nDuration + m_nRecovery) return 0;
  return m_pRecharge && m_pRecharge->GetGauge() > 0.99f;
}

// The charge count is tested here and not in Fire, which checks readiness alone.
int COPT_Cooler::QueryFire(int, ...) {
  return IsReady(0) && m_Stock.used < m_Stock.capacity + m_Stock.extra && IsEnabled();
}

int COPT_Cooler::Fire(...) {
  if (!IsReady(0)) return 0;
  m_dwStart = dwV3DCurrentFrameTick;
  if (COverheatGauge* g = OwnerOverheatGauge(this)) g->SetIncreasingScale(m_fHeatScale);
  if (m_pPoleModel && m_pPoleModel->objects) ObjectAppear(m_pPoleModel->objects);
  // IsReady has already refused an item without a recharge gauge, and LoadParam makes the two
  // gauges together, so the drain exists here.
  m_pDrain->SetGauge(1.0f);
  ++m_Stock.used;
  m_bActive = true;
  ShowCount();
  if (m_nSoundStart > 0 && m_pCharacter) PlayCharacterSound(m_pCharacter, m_nSoundStart);
  m_dwLoopStamp = 0;
  BeginEffect();
  return 1;
}

// The cooling has run out (or the server ended it): it stops with its end
// sound and the recharge starts from empty.
void COPT_Cooler::Finish() {
  // Stop must come first: it sets the recharge gauge to full, and the lines below then empty it.
  Stop();
  if (m_nSoundEnd > 0 && m_pCharacter) PlayCharacterSound(m_pCharacter, m_nSoundEnd);
  if (m_pRecharge) {
    m_pRecharge->QuerySolidGauge(0);
    m_pRecharge->SetGauge(0);
  }
}

// Also used without Finish, by Reset and by a disabled item in Update; the recharge gauge is then
// left full and there is no end sound. Calling it while idle is harmless, as it just sets the
// resting values again.
void COPT_Cooler::Stop() {
  m_bActive = false;
  if (m_pPoleModel && m_pPoleModel->objects) ObjectDisappear(m_pPoleModel->objects);
  if (COverheatGauge* g = OwnerOverheatGauge(this)) g->SetIncreasingScale(1.0f);
  if (m_pRecharge) m_pRecharge->SetGauge(1.0f);
}

int COPT_Cooler::Update() {
  UpdateDisable();
  if (!m_pDrain || !m_pRecharge) return 1;  // never loaded
  int frames = GetFrameGap(m_dwStart, dwV3DCurrentFrameTick);
  if (IsEnabled()) {
    m_Hud.dwIconColor = OPT_COLOR_SECOND;
    if (m_Stock.Available() > 0) {
      float fill = 0;
      // The bar fills while cooling and empties while recovering. With duration 100 and recovery
      // 200, frame 50 of the cooling shows 0.5, and frame 150 after it ended shows 1 - 50/200 =
      // 0.75.
      if (m_bActive)
        fill = static_cast<float>(frames) / static_cast<float>(m_nDuration);
      else if (frames < m_nDuration + m_nRecovery)
        fill = 1.0f - static_cast<float>(std::max(frames - m_nDuration, 0)) / static_cast<float>(m_nRecovery);
      m_Hud.fFill = OptionClampFill(fill);
      m_Hud.dwTextColor = OPT_COLOR_READY;
    } else {
      m_Hud.fFill = 0;
      m_Hud.dwTextColor = OPT_COLOR_SECOND;
    }
  } else {
    OptionShowDisabled(this);
    if (m_bActive) Stop();
  }
  // One gauge runs per frame: the recharge while idle, the drain while cooling.
  if (!m_bActive) {
    m_pRecharge->Handler();
    return 1;
  }
  m_pDrain->Handler();
  if (m_pDrain->GetGauge() <= 0.01f) {
    Finish();
    return 1;
  }
  OptionRepeatSound(&m_dwLoopStamp, m_nSoundLoop, m_pCharacter);
  return 1;
}

int COPT_Cooler::Reset() {
  Stop();
  // A start time of 0 together with the full recharge gauge left by Stop lets the item be used
  // without waiting, once the frame clock has passed duration plus recovery.
  m_dwStart = 0;
  // The extra charges are the base's count, which its Reset clears.
  m_Stock.used = m_Stock.extra = 0;
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  OptionShowNumber(this, m_Stock.capacity);
  return COPT_Option::Reset();
}

bool COPT_Cooler::EffectRunning() const { return m_bActive; }

void COPT_Cooler::StopEffect() {
  Finish();
}
