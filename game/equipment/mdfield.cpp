/*
 * Puts a field around the robot that multiplies its defence for a limited time. Fire only sets
 * START and the clock; Update does the work: START saves and raises the defence, RUNNING draws the
 * field until the duration is over, and STOP puts the defence back. m_bActive marks that
 * m_fSavedDefence holds a value still to be restored, and every way out goes through
 * RestoreDefence. m_dwStart serves both the duration and the recovery.
 */
#include "game/equipment/mdfield.h"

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
#include "net/game/weaponkind.h"

COPT_Option* NewMDField(_WEAPON* weapon) { return new (std::nothrow) COPT_MDField(weapon); }

COPT_MDField::COPT_MDField(_WEAPON* weapon) : COPT_Effect(weapon, WEAPON_KIND_MD_FIELD) {}

// The order matters: the defence goes back while the character is still attached, and the field
// objects return to the pool before the pool is freed.
COPT_MDField::~COPT_MDField() {
  RestoreDefence();
  if (m_pField) m_pPool->ReturnObject(m_pField, m_dwFieldCount);
  m_pField = nullptr;
  m_pPool.reset();
  DetachOptionObject(m_pCharacter);
}

int COPT_MDField::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  m_Stock.capacity = COPT_Stock::Capacity(params->GetInt());
  m_nRecovery = OptionTime(params->GetInt());
  m_nDuration = OptionTime(params->GetInt());
  m_fFactor = params->GetFloat();
  char pole[256], field[256];
  params->GetString(pole, sizeof pole - 16);
  params->GetString(field, sizeof field);
  m_nSoundStart = params->GetInt();
  m_nSoundEnd = params->GetInt();
  // Read only to step over it.
  params->GetInt();
  m_pPool.reset(NewOptionEffectPool(field, 1));
  if (m_pPool && m_pPool->GetAvailableCount()) {
    m_pField = m_pPool->GetObjectA(&m_dwFieldCount);
    // The loops over m_pField check the count and not the pointer, so the count must be 0 when
    // there are no objects.
    if (!m_pField) m_dwFieldCount = 0;
  }
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  OptionShowNumber(this, m_Stock.capacity);
  // The result is not checked: without a pole model, Update places the field at the character
  // instead.
  LoadPoleObject(pole, static_cast<int>(side));
  return 1;
}

int COPT_MDField::AddCount(int n) {
  int extra = m_Stock.Add(n);
  OptionShowNumber(this, m_Stock.Available());
  return extra;
}

// Only the time since m_dwStart counts, not the state, so with a recovery shorter than the
// duration the option can be used again while the field is up.
int COPT_MDField::IsReady(int, ...) {
  return m_nRecovery < static_cast<int>(dwV3DCurrentFrameTick - m_dwStart) && IsEnabled() &&
         OptionControllerReady(this);
}

int COPT_MDField::QueryFire(int, ...) { return m_Stock.Available() > 0 && IsReady(0); }

int COPT_MDField::Fire(...) {
  if (!IsReady(0)) return 0;
  m_nState = START;
  m_dwStart = dwV3DCurrentFrameTick;
  ++m_Stock.used;
  OptionShowNumber(this, m_Stock.Available());
  BeginEffect();
  return 1;
}

// Can be called at any time and more than once: without m_bActive it does nothing, so a stale
// saved value never reaches the character.
void COPT_MDField::RestoreDefence() {
  if (!m_bActive) return;
  if (m_pCharacter) m_pCharacter->defence = m_fSavedDefence;
  m_bActive = false;
}

int COPT_MDField::Update() {
  UpdateDisable();
  int elapsed = static_cast<int>(dwV3DCurrentFrameTick - m_dwStart);
  if (IsEnabled()) {
    float fill = 0;
    // The gauge fills while the field is up and empties during recovery. 1000 into a duration of
    // 4000 shows 0.25; 1000 into a recovery of 4000 shows 0.75. The tests for zero avoid a
    // division by zero.
    if (m_nState != IDLE)
      fill = m_nDuration > 0 ? static_cast<float>(elapsed) / static_cast<float>(m_nDuration) : 1.0f;
    else if (m_nRecovery > 0)
      fill = 1.0f - static_cast<float>(elapsed) / static_cast<float>(m_nRecovery);
    m_Hud.dwIconColor = OPT_COLOR_SECOND;
    m_Hud.fFill = OptionClampFill(fill);
    m_Hud.dwTextColor = m_Stock.Available() > 0 ? OPT_COLOR_READY : OPT_COLOR_SECOND;
  } else {
    OptionShowDisabled(this);
    // Only RUNNING is cut short here. A START still does its step below and is stopped in the next
    // Update.
    if (m_nState == RUNNING) m_nState = STOP;
  }
  switch (m_nState) {
    case START:
      if (m_nSoundStart > 0 && m_pCharacter) PlayCharacterSound(m_pCharacter, m_nSoundStart);
      for (unsigned long i = 0; i < m_dwFieldCount; ++i)
        if (m_pField[i].objects) ObjectAppear(m_pField[i].objects);
      // Used again while the field is up, the defence to restore stays the
      // one from before the first use and the factor is not applied twice.
      if (m_pCharacter) {
        if (!m_bActive) m_fSavedDefence = m_pCharacter->defence;
        // Works from the saved value: defence 2 and factor 1.5 give 3, and a second use gives 3
        // again, not 4.5.
        m_pCharacter->defence = m_fFactor * m_fSavedDefence;
      }
      m_bActive = true;
      m_nState = RUNNING;
      break;
    case RUNNING: {
      const D3DMATRIX* at = m_pPoleModel ? &m_pPoleModel->world : (m_pCharacter ? &m_pCharacter->world : nullptr);
      for (unsigned long i = 0; at && i < m_dwFieldCount; ++i) {
        // The queue is given addresses, so the matrix is copied into the package, which outlives
        // this call.
        m_pField[i].world = *at;
        NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(&m_pField[i]),
                          reinterpret_cast<std::uintptr_t>(&m_pField[i].world), 0, 0, 0);
      }
      if (elapsed > m_nDuration) {
        m_nState = STOP;
        // Restarting the clock makes the recovery count from the end of the field.
        m_dwStart = dwV3DCurrentFrameTick;
      }
      break;
    }
    case STOP:
      if (m_nSoundEnd > 0 && m_pCharacter) PlayCharacterSound(m_pCharacter, m_nSoundEnd);
      for (unsigned long i = 0; i < m_dwFieldCount; ++i)
        if (m_pField[i].objects) ObjectDisappear(m_pField[i].objects);
      RestoreDefence();
      m_nState = IDLE;
      break;
    default:
      break;
  }
  return 1;
}

// Goes straight to IDLE, so the STOP step will not run; its work of restoring the defence and
// hiding the objects is done here, without the end sound.
int COPT_MDField::Reset() {
  m_nState = IDLE;
  m_Stock.used = 0;
  m_dwStart = 0;
  RestoreDefence();
  for (unsigned long i = 0; i < m_dwFieldCount; ++i)
    if (m_pField[i].objects) ObjectDisappear(m_pField[i].objects);
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  OptionShowNumber(this, m_Stock.Available());
  return 1;
}

bool COPT_MDField::EffectRunning() const { return m_nState == START || m_nState == RUNNING; }

// Leaves the defence raised until the next Update runs the STOP step, and starts the recovery now.
void COPT_MDField::StopEffect() {
  m_nState = STOP;
  m_dwStart = dwV3DCurrentFrameTick;
}
