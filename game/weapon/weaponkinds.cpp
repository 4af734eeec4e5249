// The weapon factory's table of kinds.
#include "game/weapon/weaponkinds.h"

#include "net/game/weaponkind.h"

// Kind 0 has no case because CreateWeaponHandler deals with it before calling here; passed
// directly, it would give null. A new kind needs both a constructor and a case. Callers must
// accept null, which can mean an unknown kind or a constructor that made nothing.
CWeaponHandler* CreateWeaponKindHandler(_WEAPON* weapon, unsigned long type) {
  switch (type) {
    case WEAPON_KIND_GUN: return NewGunHandler(weapon);
    case WEAPON_KIND_MISSILE: return NewMissileHandler(weapon);
    case WEAPON_KIND_LASER: return NewLaserHandler(weapon);
    case WEAPON_KIND_BLADE: return NewBladeHandler(weapon);
    case WEAPON_KIND_FLAME: return NewFlameHandler(weapon);
    case WEAPON_KIND_GRENADE: return NewGrenadeHandler(weapon);
    case WEAPON_KIND_HOLD_LASER: return NewHoldLaserHandler(weapon);
    case WEAPON_KIND_ROCKET: return NewRocketHandler(weapon);
    case WEAPON_KIND_SHOT_OBJECT: return NewShotObjectHandler(weapon);
    case WEAPON_KIND_MACHINE_GUN: return NewMachineGunHandler(weapon);
    case WEAPON_KIND_BOUNDING_OBJ: return NewBoundingObjHandler(weapon);
    case WEAPON_KIND_HEAVY_GUN: return NewHeavyGunHandler(weapon);
    default: return nullptr;
  }
}
