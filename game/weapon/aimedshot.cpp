/*
 * Turns the aim of a weapon's owner into shots. Each input step aims first, then asks for a shot,
 * and ShotTarget picks what is fired at; the shot arrives at Fire, which unpacks the pointer for
 * the virtual FireAt. The readiness test and the taking of a shot share m_dwLastShot.
 */
#include "game/weapon/aimedshot.h"

#include <cstdarg>

#include "game/effect/crosshairs.h"
#include "game/weapon/shotcommon.h"
#include "game/weapon/shotsupport.h"
#include "game/world/charmotion.h"
#include "game/world/firing.h"

CAimedShotHandler::CAimedShotHandler(_WEAPON* weapon, int type, EReadyRule rule, int reach)
    : CWeaponHandler(weapon, type), m_pCrosshairs(new CCrosshairs(weapon)), m_eReady(rule), m_nReach(reach) {}

CAimedShotHandler::~CAimedShotHandler() { delete m_pCrosshairs; }

DWORD CAimedShotHandler::InputHandler() {
  __3DCOORD point, direction;
  TryCharacterAimming(m_pCharacter, m_pCrosshairs, &point, &direction, m_nReach);
  if (weaponshot::FirePressed(this)) {
    __3DCOORD target = ShotTarget(point, direction);
    weaponshot::FireShotAt(this, &target);
  }
  return 1;
}

__3DCOORD CAimedShotHandler::ShotTarget(const __3DCOORD& point, const __3DCOORD&) { return point; }

int CAimedShotHandler::Fire(...) {
  va_list args;
  WEAPON_VA_START(args);
  // Variadic calls check no types: the caller must pass a pointer to a __3DCOORD here.
  const __3DCOORD* target = va_arg(args, const __3DCOORD*);
  va_end(args);
  return FireAt(target);
}

int CAimedShotHandler::FireAt(const __3DCOORD*) { return 0; }

int CAimedShotHandler::IsReady(int, ...) {
  if (m_eReady == EReadyRule::PACED) return weaponshot::IsPacedShotReady(this, m_dwLastShot, m_nInterval, m_fHeat);
  return IsShotReady(this, m_dwLastShot, m_nInterval, m_fHeat);
}

// Passes the address because a granted shot moves the tick that IsReady measures from.
int CAimedShotHandler::QueryFire(int, ...) { return weaponshot::TakeShot(this, &m_dwLastShot); }

int CAimedShotHandler::Select() { return SetCharacterAimmingMode(m_pCharacter); }
