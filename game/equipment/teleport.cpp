/*
 * Drops a beacon and later moves the robot back to the place where it stood at the drop.
 * InputHandler counts how long the key is held and acts on its release: UseType turns state and
 * hold into a kind of use, QueryFire checks it, and Fire, called directly or by way of the
 * network, stores the positions and sets the state. Update then plays that state out, growing the
 * beacon or fading and stretching the robot, and ends a teleport in CARRIED. m_SavedDraw links the
 * two, since Fire saves the draw matrix that Update distorts and that Update or Reset restores.
 */
#include "game/equipment/teleport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/timing/frameclock.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/input/input.h"
#include "net/game/netquarn.h"
#include "game/world/character.h"
#include "game/world/chrobjects.h"
#include "game/world/robot.h"
#include "net/game/weaponkind.h"

namespace {
// Takes one package from the pool. With no pool or nothing available the answer is null and the
// count 0, so the loops over the count do nothing.
OBJECT_PACKAGE* Borrow(CObjectList* pool, unsigned long* count) {
  *count = 0;
  if (!pool || !pool->GetAvailableCount()) return nullptr;
  OBJECT_PACKAGE* p = pool->GetObjectA(count);
  if (!p) *count = 0;
  return p;
}
// Clears the pointer and the count after the return, so a second call for the same package does
// nothing.
void GiveBack(CObjectList* pool, OBJECT_PACKAGE** p, unsigned long* count) {
  if (*p) pool->ReturnObject(*p, *count);
  *p = nullptr;
  *count = 0;
}
void Show(OBJECT_PACKAGE* p, unsigned long count, bool on) {
  for (unsigned long i = 0; p && i < count; ++i)
    if (p[i].objects) (on ? ObjectAppear : ObjectDisappear)(p[i].objects);
}
}  // namespace

COPT_Option* NewTeleport(_WEAPON* weapon) { return new (std::nothrow) COPT_Teleport(weapon); }

COPT_Teleport::COPT_Teleport(_WEAPON* weapon) : COPT_Option(weapon, WEAPON_KIND_TELEPORT) {
  InitializeMatrix(&m_Beacon);
  InitializeMatrix(&m_SavedDraw);
}

// The packages go back here because their pools are unique_ptr members, which are destroyed after
// this body has run.
COPT_Teleport::~COPT_Teleport() {
  GiveBack(m_pBeaconList.get(), &m_pBeaconPkg, &m_dwBeaconCount);
  GiveBack(m_pFieldList.get(), &m_pFieldPkg, &m_dwFieldCount);
  DetachOptionObject(m_pCharacter);
}

int COPT_Teleport::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  m_Stock.capacity = COPT_Stock::Capacity(params->GetInt());
  m_nInterval = OptionTime(params->GetInt());
  // The animation and the hold fill divide by these.
  m_nLength = std::max(1, OptionTime(params->GetInt()));
  // Read only to step over the value, so that the hold limit after it is read from its own place.
  params->GetFloat();
  m_nHoldLimit = std::max(1, OptionTime(params->GetInt()));
  char beacon[256], unused[256], field[256], pole[256];
  params->GetString(beacon, sizeof beacon);
  params->GetString(unused, sizeof unused);
  params->GetString(field, sizeof field);
  params->GetString(pole, sizeof pole - 16);
  m_nSoundDrop = params->GetInt();
  m_nSoundTeleport = params->GetInt();
  m_pBeaconList.reset(NewOptionEffectPool(beacon, 1));
  m_pUnusedList.reset(NewOptionEffectPool(unused, 1));
  m_pFieldList.reset(NewOptionEffectPool(field, 1));
  m_pBeaconPkg = Borrow(m_pBeaconList.get(), &m_dwBeaconCount);
  m_pFieldPkg = Borrow(m_pFieldList.get(), &m_dwFieldCount);
  OptionShowNumber(this, m_Stock.capacity);
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  m_nState = CARRIED;
  if (!LoadPoleObject(pole, static_cast<int>(side)) || !HasOptionPolePoint(m_pPoleModel, "muzzle")) return 0;
  BeaconAtMuzzle();
  for (unsigned long i = 0; i < m_dwFieldCount; ++i) m_pFieldPkg[i].world = m_Beacon;
  Show(m_pBeaconPkg, m_dwBeaconCount, true);
  Show(m_pFieldPkg, m_dwFieldCount, true);
  return 1;
}

// The turn comes from the pole's world matrix and the position from the muzzle point; if the point
// is not found the beacon stands at the pole's own origin.
void COPT_Teleport::BeaconAtMuzzle() {
  if (!m_pPoleModel) return;
  __3DCOORD at;
  m_Beacon = m_pPoleModel->world;
  if (OptionPolePoint(m_pPoleModel, "muzzle", &at)) {
    m_Beacon._41 = at.x;
    m_Beacon._42 = at.y;
    m_Beacon._43 = at.z;
  }
}

// The queue entries are given the address of each package's world matrix, so m_Beacon is copied
// into it before the call.
void COPT_Teleport::Queue(bool field) {
  for (unsigned long i = 0; i < m_dwBeaconCount; ++i) {
    m_pBeaconPkg[i].world = m_Beacon;
    NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(&m_pBeaconPkg[i]),
                      reinterpret_cast<std::uintptr_t>(&m_pBeaconPkg[i].world), 0, 0, 0);
  }
  for (unsigned long i = 0; field && i < m_dwFieldCount; ++i) {
    m_pFieldPkg[i].world = m_Beacon;
    NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(&m_pFieldPkg[i]),
                      reinterpret_cast<std::uintptr_t>(&m_pFieldPkg[i].world), 0, 0, 0);
  }
}

int COPT_Teleport::AddCount(int n) {
  int extra = m_Stock.Add(n);
  // With a beacon set the HUD shows the text SET or RESET, which a number would overwrite.
  if (m_nState != SET) OptionShowNumber(this, m_Stock.Available());
  return extra;
}

int COPT_Teleport::IsReady(int, ...) {
  return GetFrameGap(m_dwLastUse, dwV3DCurrentFrameTick) > m_nInterval && IsEnabled();
}

// With capacity 1 and that charge spent on the drop, USE_TELEPORT still passes while USE_RESET is
// refused, because a reset spends a charge like a drop.
int COPT_Teleport::QueryFire(int type, ...) {
  bool charge = m_Stock.used < m_Stock.capacity + m_Stock.extra;
  // Going back to a beacon that is set costs no charge.
  if (!charge && !(m_nState == SET && type == USE_TELEPORT)) return 0;
  return IsReady(type);
}

// The hold is tested first, so a long hold on a set beacon means reset and not teleport: with a
// limit of 30, letting go after 29 frames teleports and after 30 resets. A carried beacon is
// dropped however long the key was held. The answer is -1 when a short hold meets a state with
// nothing to do.
int COPT_Teleport::UseType() const {
  if (m_nHeld >= m_nHoldLimit && m_nState != CARRIED) return USE_RESET;
  if (m_nState == CARRIED) return USE_DROP;
  if (m_nState == SET) return USE_TELEPORT;
  return -1;
}

DWORD COPT_Teleport::InputHandler() {
  if (!m_pCharacter) return 0;
  if (dwCurrentFrameKey & GetFireKey()) {
    ++m_nHeld;
    int type = UseType();
    // Once the hold reaches the limit the type becomes USE_RESET, so without a charge left the
    // fill stops growing and RESET is not shown.
    if (m_nState == SET && type >= 0 && QueryFire(type)) {
      float ratio = static_cast<float>(m_nHeld) / static_cast<float>(m_nHoldLimit);
      m_Hud.fFill = std::min(ratio, 1.0f);
      m_Hud.dwIconColor = OPT_COLOR_ACTIVE;
      if (ratio > 1) {
        OptionShowText(this, "RESET");
        m_Hud.dwTextColor = OPT_COLOR_ACTIVE;
      }
    }
    return 1;
  }
  if (m_nHeld == 0) return 0;
  int type = UseType();
  __3DCOORD at = m_pCharacter->position;
  if (type >= 0 && QueryFire(type)) {
    if (NET_bInitialized)
      NET_FireByteAndPoint(this, static_cast<unsigned char>(type), &at);
    else
      Fire(type, &at);
  }
  m_bReleased = 1;
  // Cleared even when the use was refused, so the next press starts its hold from 0.
  m_nHeld = 0;
  return 1;
}

int COPT_Teleport::Fire(...) {
  va_list ap;
  OPT_VA_START(ap);
  int type = va_arg(ap, int);
  const __3DCOORD* position = va_arg(ap, const __3DCOORD*);
  va_end(ap);
  // The position may come from the network: one that is not a number is
  // refused.
  if (!IsReady(0) || !m_pCharacter || !position || !OptionIsFinite(position)) return 0;
  if (type != USE_DROP && type != USE_RESET && type != USE_TELEPORT) return -1;
  // Saved for every kind of use, not just the teleport, because Reset copies it back in any state
  // but CARRIED, so also while a beacon merely stands.
  m_SavedDraw = m_pCharacter->draw;
  m_Release = *position;
  if (type == USE_TELEPORT) {
    m_nState = TELEPORTING;
    m_nCounter = 0;
    OptionShowNumber(this, m_Stock.Available());
    m_Hud.fFill = 0;
    m_Hud.dwTextColor = OPT_COLOR_READY;
    // STEALTH turns this mode on for itself. While it is on, the teleport leaves the mode alone
    // here and at its end, or the stealth would lose it halfway.
    if (!IsStealthOn()) SetCharacterMaterialAlphaAnimMode(m_pCharacter, true);
    if (m_pController) m_pController->Action(ROBOT_STOP);
    OptionPlaySound(m_nSoundTeleport, &m_Release);
  } else {
    if (type == USE_RESET) Show(m_pBeaconPkg, m_dwBeaconCount, false);
    m_nState = DROPPED;
    // The robot will return to its own position at the drop, not to the muzzle point where the
    // beacon is drawn.
    m_Return = *position;
    m_Hud.fFill = 0;
    ++m_Stock.used;
    OptionShowText(this, "SET");
    m_Hud.dwTextColor = OPT_COLOR_READY;
    BeaconAtMuzzle();
    Show(m_pBeaconPkg, m_dwBeaconCount, true);
    __3DCOORD at = {m_Beacon._41, m_Beacon._42, m_Beacon._43};
    OptionPlaySound(m_nSoundDrop, &at);
  }
  m_dwLastUse = dwV3DCurrentFrameTick;
  if (m_pPoleModel) {
    // The beacon keeps the pole's turn; where it stands is the muzzle
    // point taken at the drop.
    __3DCOORD kept = {m_Beacon._41, m_Beacon._42, m_Beacon._43};
    m_Beacon = m_pPoleModel->world;
    m_Beacon._41 = kept.x, m_Beacon._42 = kept.y, m_Beacon._43 = kept.z;
  }
  return 1;
}

void COPT_Teleport::Scale(float x, float y, float z) {
  m_pCharacter->draw._11 = x;
  m_pCharacter->draw._22 = y;
  m_pCharacter->draw._33 = z;
}

int COPT_Teleport::Update() {
  UpdateDisable();
  int frames = GetFrameGap(m_dwLastUse, dwV3DCurrentFrameTick);
  if (!IsEnabled()) {
    OptionShowDisabled(this);
  } else if (m_nState != TELEPORTING) {
    // A last use of 0 means no use since the start or a Reset, so no interval is shown. With an
    // interval of 100, frame 25 gives a fill of 0.75.
    bool inInterval = m_dwLastUse && frames < m_nInterval && m_nInterval > 0;
    if (inInterval && (m_nState == CARRIED || m_nState == GROWING || m_nState == SET)) {
      m_Hud.dwIconColor = OPT_COLOR_SECOND;
      m_Hud.fFill = OptionClampFill(1.0f - static_cast<float>(frames) / static_cast<float>(m_nInterval));
    } else if (!m_bReleased || m_nState == CARRIED) {
      m_Hud.fFill = 0;
    }
    if (m_Stock.Available() > 0) {
      m_Hud.dwTextColor = OPT_COLOR_READY;
    } else if (m_nState == CARRIED) {
      m_Hud.fFill = 0;
      m_Hud.dwTextColor = OPT_COLOR_SECOND;
    }
  }
  switch (m_nState) {
    case CARRIED:
      BeaconAtMuzzle();
      Queue(false);
      break;
    case DROPPED:
      Queue(true);
      m_nCounter = 0;
      m_nState = GROWING;
      break;
    case GROWING: {
      // The scale grows from 1 towards 3: with a length of 20, counter 10 gives 2 and the last
      // step, 19, gives 2.9, which the set beacon keeps.
      float s = static_cast<float>(m_nCounter) / static_cast<float>(m_nLength) * 2 + 1;
      m_Beacon._11 = m_Beacon._22 = m_Beacon._33 = s;
      Queue(true);
      if (++m_nCounter >= m_nLength) m_nState = SET;
      break;
    }
    case SET:
      if (m_bReleased) Queue(true);
      break;
    case TELEPORTING: {
      if (!m_pCharacter) break;
      float L = static_cast<float>(m_nLength), c = static_cast<float>(m_nCounter);
      float sx = m_SavedDraw._11, sy = m_SavedDraw._22, sz = m_SavedDraw._33;
      if (m_nCounter < m_nLength) {
        m_pCharacter->position = m_Release;
        SetCharacterMaterialAlpha(m_pCharacter, 1.0f - c / L);
        // In the first 0.3 of the fade only the height changes, shrinking to nearly a tenth. After
        // that the robot gets thinner and taller: at 0.5 it has half its width and twice its
        // height. The counter stays below the length here, so d is above 0 and the division holds.
        if (c / L < 0.3f) {
          m_pCharacter->draw._22 = (1.0f - 3.0f * c / L) * sy;
        } else {
          float d = 1.0f - c / L;
          Scale(d * sx, sy / d, d * sz);
        }
      } else if (m_nCounter < 2 * m_nLength) {
        m_pCharacter->position = m_Return;
        float alpha = (c - L) / L;
        SetCharacterMaterialAlpha(m_pCharacter, alpha);
        // The arrival starts at half width and double height and reaches the normal shape at alpha
        // 0.5; the rest of the fade changes alpha alone.
        if (alpha <= 0.5f) {
          float d = alpha + 0.5f;
          Scale(d * sx, sy / d, d * sz);
        }
      } else {
        if (!IsStealthOn()) SetCharacterMaterialAlphaAnimMode(m_pCharacter, false);
        m_pCharacter->position = m_Return;
        Scale(sx, sy, sz);
        m_pCharacter->canAct = 1;
        m_nState = CARRIED;
        // The interval before the next use counts from the arrival, not from the key release.
        m_dwLastUse = dwV3DCurrentFrameTick;
      }
      // The counter follows the frame clock and not the number of calls. Steps may be skipped, and
      // therefore the last branch sets position and scale outright.
      if (m_nState == TELEPORTING) m_nCounter = GetFrameGap(m_dwLastUse, dwV3DCurrentFrameTick);
      break;
    }
    default:
      break;
  }
  return 1;
}

int COPT_Teleport::Reset() {
  m_dwLastUse = 0;
  m_Stock.used = m_Stock.extra = 0;
  // In CARRIED there is nothing to restore: either no use has happened yet, or the end of the
  // teleport has already put the shape back.
  if (m_nState != CARRIED && m_pCharacter) {
    SetCharacterMaterialAlpha(m_pCharacter, 1.0f);
    SetCharacterMaterialAlphaAnimMode(m_pCharacter, false);
    m_pCharacter->draw = m_SavedDraw;
  }
  m_nState = CARRIED;
  m_nHeld = 0;
  OptionShowNumber(this, m_Stock.capacity);
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  return COPT_Option::Reset();
}
