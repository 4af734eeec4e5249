// The weapon factory's table of kinds.
#include "game/weapon/weaponkinds.h"

CWeaponHandler* CreateWeaponKindHandler(_WEAPON* weapon, unsigned long type) {
  switch (type) {
    case 1: return NewGunHandler(weapon);
    case 2: return NewMissileHandler(weapon);
    case 4: return NewLaserHandler(weapon);
    case 5: return NewBladeHandler(weapon);
    case 6: return NewFlameHandler(weapon);
    case 8: return NewGrenadeHandler(weapon);
    case 9: return NewHoldLaserHandler(weapon);
    case 10: return NewRocketHandler(weapon);
    case 11: return NewShotObjectHandler(weapon);
    case 17: return NewMachineGunHandler(weapon);
    case 18: return NewBoundingObjHandler(weapon);
    case 19: return NewHeavyGunHandler(weapon);
    default: return nullptr;
  }
}
