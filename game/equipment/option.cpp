/*
 * Keeps the state that the equipment kinds share and ties it to the owning character.
 * LoadPoleObject picks the fire key and file name, then AttachOptionObject loads the pole model
 * and hangs it on the character; DetachOptionObject undoes that. UpdateDisable turns the
 * character's option flags into the item's enabled state, and for the controlled character the
 * radar mark follows it. The item owns its texts, its pole copy and the hold on the pole's
 * resource.
 */
#include "game/equipment/option.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/object/object.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "gui/framework/gui.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/charweapon.h"
#include "game/world/chrobjects.h"
#include "game/world/optionflag.h"

namespace {

// Replaces *field by an owned copy of text (null stays null).
void ReplaceText(char** field, const char* text) {
  // The old copy is freed first, so text must not point into the field's present text.
  delete[] *field;
  *field = nullptr;
  if (!text) return;
  std::size_t n = std::strlen(text);
  *field = new char[n + 1];
  std::memcpy(*field, text, n + 1);
}

}  // namespace

COPT_Option::COPT_Option(_WEAPON* weapon, int id) : CWeaponHandler(weapon, id) {}

COPT_Option::~COPT_Option() {
  // Kinds detach in their own destructors; a pole still hanging here would
  // be left in the owner's model after the item is gone.
  if (m_pPoleModel) COPT_Option::DetachOptionObject(m_pCharacter);
  delete[] m_pszName;
  delete[] m_pszDesc;
  delete[] m_pszIcon;
  delete[] m_pszLargeIcon;
  if (m_pCharacter && m_pCharacter == pControlCharacter) GUI_SetRadarState(1, 0);
}

int COPT_Option::Reset() {
  if (m_pCharacter && m_pCharacter == pControlCharacter) GUI_SetRadarState(1, 0);
  // The pole, the texts and the recorded disable time survive a reset.
  m_bEnabled = 1;
  m_nCount = 0;
  return 1;
}

int COPT_Option::AttachOptionObject(CHARACTER* owner, const char* fileName, int side) {
  if (m_pPoleModel || !owner || !fileName) return 0;
  CResourceCache<PAK_OBJECTS>::Entry* entry = nullptr;
  PAK_OBJECTS objects;
  PAKObjectResource.GetResource(&entry, &objects, GetOptionPAKPath(fileName), &OptionTexture);
  OBJECT_PACKAGE* copy = nullptr;
  if (objects.count > 0 && objects.packages) MakeHierarchyReferenceObjectPackage(0, &objects.packages[0], &copy);
  // A pole that cannot be hung is not kept: the item then has no pole and
  // its users see the failure instead of a model that is nowhere.
  if (!copy || !AddOptionWeapon(owner, copy, static_cast<unsigned long>(side))) {
    // The copy is released before the resource it was made from; DetachOptionObject keeps the same
    // order.
    if (copy) ReleaseObjectPackage(copy, 1);
    PAKObjectResource.ReleaseResource(entry);
    return 0;
  }
  // The resource entry is held as long as the pole model, since DetachOptionObject must give back
  // both.
  m_pPoleModel = copy;
  m_pPoleResource = entry;
  EnableObjectTransformable(copy, 1);
  return 1;
}

int COPT_Option::DetachOptionObject(CHARACTER* owner) {
  // Without a pole this succeeds at once, so a repeated detach does no harm.
  if (!m_pPoleModel) return 1;
  // The pole leaves the character before it is freed, so the character's model does not keep a
  // dead package.
  RemoveObjectFromCharacter(owner, m_pPoleModel);
  ReleaseObjectPackage(m_pPoleModel, 1);
  m_pPoleModel = nullptr;
  PAKObjectResource.ReleaseResource(m_pPoleResource);
  m_pPoleResource = nullptr;
  // The character's part arrays held the pole's packages.
  if (owner) MakeCharacterDependency(owner);
  return 1;
}

int COPT_Option::GetMaxCount() { return 0; }

int COPT_Option::AddCount(int n) {
  m_nCount += n;
  return m_nCount;
}

void COPT_Option::SetName(const char* name) {
  ReplaceText(&m_pszName, name);
  // The handler is given the item's own copy, so the caller's buffer need not outlive the call.
  CWeaponHandler::SetName(0, m_pszName);
}

void COPT_Option::SetDesc(const char* desc) { ReplaceText(&m_pszDesc, desc); }
void COPT_Option::SetIcon(const char* icon) { ReplaceText(&m_pszIcon, icon); }

void COPT_Option::SetLargeIcon(const char* largeIcon) {
  ReplaceText(&m_pszLargeIcon, largeIcon);
  // ReplaceText has just freed the old text, so the HUD pointer must be set again.
  m_Hud.pszLargeIcon = m_pszLargeIcon;
}

int COPT_Option::LoadPoleObject(const char* modelName, int side) {
  // The key is set before any check, so an item whose pole fails to load still has its side's key.
  m_dwFireKey = side ? OPT_KEY_RIGHT : OPT_KEY_LEFT;
  if (!modelName) return 0;
  // The file name is formed here, so the caller's name stays as it was.
  char file[256];
  int n = std::snprintf(file, sizeof file, "%s%s", modelName, side ? "_right.pak" : "_left.pak");
  // A name that does not fit is refused, as a cut one could name another file.
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof file) return 0;
  return AttachOptionObject(m_pCharacter, file, side);
}

int COPT_Option::UpdateDisable() {
  CHARACTER* c = m_pCharacter;
  COptionFlag* flags = c ? c->optionFlags : nullptr;
  unsigned long value = 0;
  if (flags && flags->GetFlag(OPTFLAG_EMP_DISABLE, &value)) {
    // The flag's value is the disable time in frames. It is taken only while the item is enabled,
    // so a new value during a disable neither restarts nor lengthens it. With 300, the item
    // returns once the gap reaches 301.
    if (m_bEnabled) {
      if (value != 0) {
        m_dwDisableStart = dwV3DCurrentFrameTick;
        m_dwDisableTime = static_cast<DWORD>(value);
        m_bEnabled = 0;
        if (c == pControlCharacter) GUI_SetRadarState(1, 1);
      }
    } else if (GetFrameGap(m_dwDisableStart, dwV3DCurrentFrameTick) > static_cast<int>(m_dwDisableTime)) {
      m_bEnabled = 1;
      // Left non-zero, the flag would start another disable on the next call.
      if (value != 0) flags->SetFlag(OPTFLAG_EMP_DISABLE, 0, 1);
      if (c == pControlCharacter) GUI_SetRadarState(1, 0);
    }
  }
  unsigned long rate = 0;
  // A rate of 0 leaves the character's present motion rate in place.
  if (flags && flags->GetFlag(OPTFLAG_MOTION_RATE, &rate) && rate != 0) c->motionRate = static_cast<int>(rate);
  return 1;
}

DWORD COPT_Option::GetDisableTime(int* elapsedFrames) const {
  // Counts from the last disable start even after the item is enabled again, so it has meaning
  // only during a disable.
  if (elapsedFrames) *elapsedFrames = GetFrameGap(m_dwDisableStart, dwV3DCurrentFrameTick);
  return m_dwDisableTime;
}

int COPT_Option::IsStealthOn() const {
  unsigned long value = 0;
  if (!m_pCharacter || !m_pCharacter->optionFlags) return 0;
  return m_pCharacter->optionFlags->GetFlag(OPTFLAG_STEALTH, &value) && value != 0 ? 1 : 0;
}

void COPT_Option::SetHudText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Longer text is cut to 15 characters and the terminator.
  std::vsnprintf(m_Hud.szText, sizeof m_Hud.szText, format, args);
  va_end(args);
}
