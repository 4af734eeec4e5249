/*
 * Makes the owner nearly see-through for a limited time. Fire starts a cycle and repeated Update
 * calls carry it through FADING_OUT, STEALTHED and FADING_BACK to IDLE, where the recovery must
 * pass before the next Fire. m_dwStateTime holds the tick of the last change of state, while
 * m_nStep counts Update calls inside a fade, so fades run by calls and the stealthed time by the
 * frame clock. EndStealth is the one way into FADING_BACK, whether the time ran out, the item was
 * disabled or StopEffect was called.
 */
#include "game/equipment/stealth.h"

#include <algorithm>
#include <new>

#include "Engine/timing/frameclock.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "gui/framework/gui.h"
#include "game/world/character.h"
#include "game/world/charsound.h"
#include "game/world/chrobjects.h"
#include "net/game/weaponkind.h"

// One flicker is shared by all STEALTH items: each stealthed item's Update moves these same
// values, and entering STEALTHED sets them back to 0.5 and -0.01.
float COPT_Stealth::s_fFlickerAlpha = 0.5f;
float COPT_Stealth::s_fFlickerStep = -0.01f;

namespace {
// GUI_SetRadarState modes: the owner is hidden from, or shown again on,
// the other players' radar.
constexpr unsigned long kRadarHide = 3, kRadarShow = 4;
}  // namespace

COPT_Option* NewStealth(_WEAPON* weapon) { return new (std::nothrow) COPT_Stealth(weapon); }

COPT_Stealth::COPT_Stealth(_WEAPON* weapon) : COPT_Effect(weapon, WEAPON_KIND_STEALTH) {}

COPT_Stealth::~COPT_Stealth() { DetachOptionObject(m_pCharacter); }

bool COPT_Stealth::OwnerIsControlled() const { return m_pCharacter && m_pCharacter == pControlCharacter; }

int COPT_Stealth::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  m_Stock.capacity = COPT_Stock::Capacity(params->GetInt());
  m_nDuration = OptionTime(params->GetInt());
  m_nRecovery = OptionTime(params->GetInt());
  // A fade below one frame would divide by zero in the fading steps.
  m_fFadeLength = static_cast<float>(std::max(1, OptionTime(params->GetInt())));
  for (float& c : m_Target) c = params->GetFloat();
  char pole[256];
  params->GetString(pole, sizeof pole - 16);
  m_nSoundStart = params->GetInt();
  m_nSoundEnd = params->GetInt();
  m_nSoundLoop = params->GetInt();
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  OptionShowNumber(this, m_Stock.capacity);
  // The item works without its pole model.
  LoadPoleObject(pole, static_cast<int>(side));
  return 1;
}

int COPT_Stealth::AddCount(int n) {
  int extra = m_Stock.Add(n);
  OptionShowNumber(this, m_Stock.Available());
  return extra;
}

// Recovery counts from m_dwStateTime, which after a cycle is the tick at which the fade back
// finished, not the press that started it.
int COPT_Stealth::IsReady(int, ...) {
  return m_nState == IDLE && m_Stock.used < m_Stock.capacity + m_Stock.extra &&
         GetFrameGap(m_dwStateTime, dwV3DCurrentFrameTick) > m_nRecovery && OptionControllerReady(this) &&
         IsEnabled();
}

int COPT_Stealth::Fire(...) {
  if (!IsReady(0)) return 0;
  m_nStep = 0;
  m_Base[0] = m_Base[1] = m_Base[2] = 1.0f;
  m_dwStateTime = dwV3DCurrentFrameTick;
  m_nState = FADING_OUT;
  ++m_Stock.used;
  OptionShowNumber(this, m_Stock.Available());
  if (m_pCharacter) {
    SetCharacterMaterialAlphaAnimMode(m_pCharacter, true);
    GUI_SetRadarState(kRadarHide, reinterpret_cast<unsigned long>(m_pCharacter));
    if (OwnerIsControlled() && m_nSoundStart > 0) PlayCharacterSound(m_pCharacter, m_nSoundStart);
    if (m_pCharacter->optionFlags) m_pCharacter->optionFlags->SetFlag(OPTFLAG_STEALTH, 1, 1);
  }
  m_dwLoopStamp = 0;
  BeginEffect();
  return 1;
}

void COPT_Stealth::SetAlpha(float alpha) {
  m_fLastAlpha = alpha;
  if (m_pCharacter) SetCharacterMaterialAlpha(m_pCharacter, alpha);
}

// Clears the stealth flag as the fade back starts; the radar and the material's alpha mode are put
// back when it ends. m_nStep must go to 0 here because FADING_BACK works out its alpha and colour
// from it.
void COPT_Stealth::EndStealth() {
  m_nState = FADING_BACK;
  m_nStep = 0;
  m_dwStateTime = dwV3DCurrentFrameTick;
  if (OwnerIsControlled() && m_nSoundEnd > 0) PlayCharacterSound(m_pCharacter, m_nSoundEnd);
  if (m_pCharacter && m_pCharacter->optionFlags) m_pCharacter->optionFlags->SetFlag(OPTFLAG_STEALTH, 0, 1);
}

int COPT_Stealth::Update() {
  UpdateDisable();
  int frames = GetFrameGap(m_dwStateTime, dwV3DCurrentFrameTick);
  if (IsEnabled()) {
    float fill = 0;
    if (m_nState == STEALTHED)
      fill = m_nDuration > 0 ? static_cast<float>(frames) / static_cast<float>(m_nDuration) : 1.0f;
    else if (m_nState == IDLE)
      fill = m_nRecovery > 0 ? 1.0f - static_cast<float>(frames) / static_cast<float>(m_nRecovery) : 0.0f;
    m_Hud.dwIconColor = OPT_COLOR_SECOND;
    m_Hud.fFill = OptionClampFill(fill);
    m_Hud.dwTextColor = m_Stock.Available() > 0 ? OPT_COLOR_READY : OPT_COLOR_SECOND;
  } else {
    OptionShowDisabled(this);
    if (m_nState == STEALTHED) EndStealth();
  }
  // Taken after the disabled branch, where EndStealth may just have set m_nStep to 0. A value from
  // before it would be 1, the point at which the fade out stopped, and the fade back would open
  // with one call in the base colour.
  float t = static_cast<float>(m_nStep) / m_fFadeLength;
  switch (m_nState) {
    case FADING_OUT: {
      // Alpha falls from 1 to 0.5: with a fade length of 10, step 0 gives 1, step 5 gives 0.75 and
      // step 10 gives 0.5, where the flicker takes over.
      SetAlpha(1.0f - static_cast<float>(m_nStep) / (2 * m_fFadeLength));
      if (m_pCharacter)
        SetCharacterMaterialColor(m_pCharacter, m_Base[0] + t * (m_Target[0] - m_Base[0]),
                                  m_Base[1] + t * (m_Target[1] - m_Base[1]), m_Base[2] + t * (m_Target[2] - m_Base[2]));
      if (static_cast<float>(m_nStep) >= m_fFadeLength) {
        m_nState = STEALTHED;
        m_dwStateTime = dwV3DCurrentFrameTick;
        s_fFlickerStep = -0.01f;
        s_fFlickerAlpha = 0.5f;
      } else {
        ++m_nStep;
      }
      break;
    }
    case STEALTHED:
      // The state lasts the duration plus one fade length: with 300 and 10 it ends at frame 311.
      // The HUD fill is measured against the duration alone.
      if (static_cast<float>(frames) > static_cast<float>(m_nDuration) + m_fFadeLength) {
        EndStealth();
        break;
      }
      s_fFlickerAlpha += s_fFlickerStep;
      if (s_fFlickerAlpha < 0.15f || s_fFlickerAlpha > 0.5f) s_fFlickerStep = -s_fFlickerStep;
      // The flicker value goes on down to about 0.15, but at 0.2 and below the owner keeps the
      // last alpha set.
      if (s_fFlickerAlpha > 0.2f) SetAlpha(s_fFlickerAlpha);
      if (OwnerIsControlled()) OptionRepeatSound(&m_dwLoopStamp, m_nSoundLoop, m_pCharacter);
      break;
    case FADING_BACK:
      SetAlpha(static_cast<float>(m_nStep) / (2 * m_fFadeLength) + 0.5f);
      if (m_pCharacter)
        SetCharacterMaterialColor(m_pCharacter, m_Target[0] + t * (m_Base[0] - m_Target[0]),
                                  m_Target[1] + t * (m_Base[1] - m_Target[1]), m_Target[2] + t * (m_Base[2] - m_Target[2]));
      if (static_cast<float>(m_nStep) >= m_fFadeLength) {
        m_nState = IDLE;
        m_dwStateTime = dwV3DCurrentFrameTick;
        if (m_pCharacter) {
          SetCharacterMaterialAlphaAnimMode(m_pCharacter, false);
          GUI_SetRadarState(kRadarShow, reinterpret_cast<unsigned long>(m_pCharacter));
        }
      } else {
        ++m_nStep;
      }
      break;
    default:
      break;
  }
  return 1;
}

int COPT_Stealth::Reset() {
  m_nState = IDLE;
  m_Stock.used = m_Stock.extra = 0;
  m_dwStateTime = 0;
  // Going straight to IDLE skips the end of the fade back, which otherwise shows the owner on the
  // radar again.
  if (m_pCharacter) GUI_SetRadarState(kRadarShow, reinterpret_cast<unsigned long>(m_pCharacter));
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  OptionShowNumber(this, m_Stock.capacity);
  return COPT_Option::Reset();
}

// FADING_BACK does not count as running: ending it again would send m_nStep back to 0 and start
// that fade anew.
bool COPT_Stealth::EffectRunning() const { return m_nState == FADING_OUT || m_nState == STEALTHED; }

void COPT_Stealth::StopEffect() {
  EndStealth();
}
