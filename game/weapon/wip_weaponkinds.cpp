// Weak stand-ins for the weapon kinds while they are built on separate
// branches; each kind's own definition replaces its line. Removed once all
// kinds are in.
#include "game/weapon/weaponkinds.h"

#define QUARN_WIP __attribute__((weak))
QUARN_WIP CWeaponHandler* NewShotObjectHandler(_WEAPON*) { return nullptr; }
QUARN_WIP CWeaponHandler* NewMachineGunHandler(_WEAPON*) { return nullptr; }
QUARN_WIP CWeaponHandler* NewBoundingObjHandler(_WEAPON*) { return nullptr; }
QUARN_WIP CWeaponHandler* NewHeavyGunHandler(_WEAPON*) { return nullptr; }
