/*
 * Switches an option flag of the carrying robot on and off as the item is enabled or disabled,
 * through a small state machine in which Update first picks a switch state and then carries it out
 * in the same call.
 */
#include "game/equipment/abc.h"

#include <new>

#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/equipment/optuse.h"
#include "game/world/character.h"
#include "net/game/weaponkind.h"

COPT_Option* NewABC(_WEAPON* weapon) { return new (std::nothrow) COPT_ABC(weapon); }

COPT_ABC::COPT_ABC(_WEAPON* weapon) : COPT_Option(weapon, WEAPON_KIND_ABC) {}

COPT_ABC::~COPT_ABC() { DetachOptionObject(m_pCharacter); }

int COPT_ABC::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  char pole[256];
  params->GetString(pole, sizeof pole - 16);
  params->GetInt();
  LoadPoleObject(pole, static_cast<int>(side));
  return 1;
}

int COPT_ABC::Update() {
  UpdateDisable();
  if (IsEnabled()) {
    OptionShowText(this, "on");
    if (m_nState == 0) m_nState = 2;
  } else {
    OptionShowDisabled(this);
    OptionShowText(this, "er");
    if (m_nState == 1) m_nState = 3;
  }
  COptionFlag* flags = m_pCharacter ? m_pCharacter->optionFlags : nullptr;
  // Only the two switch states write the flag; without optionFlags the state still moves on.
  if (m_nState == 2) {
    if (flags) flags->SetFlag(OPTFLAG_ABC_WORKING, 1, 1);
    m_nState = 1;
  } else if (m_nState == 3) {
    if (flags) flags->SetFlag(OPTFLAG_ABC_WORKING, 0, 1);
    m_nState = 0;
  }
  return 1;
}

int COPT_ABC::Reset() {
  m_nState = 2;
  return 1;
}
