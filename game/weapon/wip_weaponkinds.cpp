// Weak stand-ins for the weapon kinds while they are built on separate
// branches; each kind's own definition replaces its line. Removed once all
// kinds are in.
#include "game/weapon/weaponkinds.h"

#define QUARN_WIP __attribute__((weak))
QUARN_WIP CWeaponHandler* NewGunHandler(_WEAPON*) { return nullptr; }
QUARN_WIP CWeaponHandler* NewMissileHandler(_WEAPON*) { return nullptr; }
QUARN_WIP CWeaponHandler* NewLaserHandler(_WEAPON*) { return nullptr; }
QUARN_WIP CWeaponHandler* NewBladeHandler(_WEAPON*) { return nullptr; }
QUARN_WIP CWeaponHandler* NewFlameHandler(_WEAPON*) { return nullptr; }
QUARN_WIP CWeaponHandler* NewGrenadeHandler(_WEAPON*) { return nullptr; }
QUARN_WIP CWeaponHandler* NewHoldLaserHandler(_WEAPON*) { return nullptr; }
QUARN_WIP CWeaponHandler* NewRocketHandler(_WEAPON*) { return nullptr; }
