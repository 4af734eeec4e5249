/*
 * Turns its own uses into extra charges for the item on the robot's other side. The first Update
 * after loading or Reset derives the capacity from that item, Fire spends one use and hands over a
 * charge, and the HUD shows what is left. Until that Update has run on a new item the capacity is
 * 0 and QueryFire refuses.
 */
#include "game/equipment/extension.h"

#include <new>

#include "Engine/timing/frameclock.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/world/character.h"
#include "game/world/charsound.h"
#include "game/world/chrobjects.h"
#include "net/game/weaponkind.h"

COPT_Option* NewExtension(_WEAPON* weapon) { return new (std::nothrow) COPT_Extension(weapon); }

COPT_Extension::COPT_Extension(_WEAPON* weapon) : COPT_Option(weapon, WEAPON_KIND_EXTENSION) {}

COPT_Extension::~COPT_Extension() { DetachOptionObject(m_pCharacter); }

// Null without a character, or when the weapon found there is not an option item; callers must
// allow for both.
COPT_Option* COPT_Extension::OtherItem() const {
  if (!m_pCharacter) return nullptr;
  // The item on the right asks for the left one and the other way round.
  return dynamic_cast<COPT_Option*>(GetOptionWeapon(m_pCharacter, m_bRight != 0));
}

void COPT_Extension::ShowLeft() { OptionShowNumber(this, m_nDerived - m_nUsed); }

int COPT_Extension::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  m_bRight = side == 1 ? 1 : 0;
  m_fFactor = params->GetFloat();
  m_nInterval = OptionTime(params->GetInt());
  char pole[256];
  params->GetString(pole, sizeof pole - 16);
  m_nSoundUse = params->GetInt();
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  OptionShowNumber(this, m_nDerived);
  // The result is not passed on, so a pole that does not load does not fail the item.
  LoadPoleObject(pole, static_cast<int>(side));
  return 1;
}

int COPT_Extension::AddCount(int n) {
  if (n == 0) m_nUsed = m_nCount = 0;
  ShowLeft();
  return m_nCount;
}

int COPT_Extension::IsReady(int, ...) {
  // The unsigned difference stays right when the tick counter wraps. The comparison is strict:
  // with interval 60, the 61st tick is the first that is ready.
  return static_cast<int>(dwV3DCurrentFrameTick - m_dwLastUse) > m_nInterval && IsEnabled() &&
         OptionControllerReady(this);
}

int COPT_Extension::QueryFire(int, ...) { return m_nUsed < m_nDerived && IsReady(0); }

int COPT_Extension::Fire(...) {
  if (!IsReady(0)) return 0;
  ++m_nUsed;
  m_dwLastUse = dwV3DCurrentFrameTick;
  // The use is spent even when there is no other item to receive the charge.
  if (COPT_Option* other = OtherItem()) other->AddCount(1);
  ShowLeft();
  if (m_nSoundUse > 0 && m_pCharacter) PlayCharacterSound(m_pCharacter, m_nSoundUse);
  return 1;
}

int COPT_Extension::Update() {
  // Capacity 8 with factor 0.5 gives 4 uses. Another EXTENSION reports a maximum of 0, so two
  // facing each other get none. The result is kept until Reset clears the state, so a different
  // item fitted meanwhile does not change it.
  if (m_nState == 0) {
    COPT_Option* other = OtherItem();
    m_nOtherCapacity = other ? other->GetMaxCount() : 0;
    m_nDerived = OptionTruncate(static_cast<float>(m_nOtherCapacity) * m_fFactor);
    OptionShowNumber(this, m_nDerived);
    m_nState = 1;
  }
  UpdateDisable();
  if (IsEnabled()) {
    // Falls from 1 to 0 over the interval, 15 ticks of 60 giving 0.75; later values are negative
    // and rely on the clamp. An interval of 0 would divide by zero, hence the test.
    float fill = m_nInterval > 0
                     ? 1.0f - static_cast<float>(dwV3DCurrentFrameTick - m_dwLastUse) / static_cast<float>(m_nInterval)
                     : 0.0f;
    m_Hud.fFill = OptionClampFill(fill);
    m_Hud.dwIconColor = OPT_COLOR_SECOND;
    m_Hud.dwTextColor = m_nUsed < m_nDerived ? OPT_COLOR_READY : OPT_COLOR_SECOND;
  } else {
    OptionShowDisabled(this);
  }
  return 1;
}

int COPT_Extension::Reset() {
  m_dwLastUse = 0;
  m_nUsed = 0;
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  m_nState = 0;
  OptionShowNumber(this, m_nDerived);
  return COPT_Option::Reset();
}
