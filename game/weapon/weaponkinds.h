// The constructors of the weapon kinds the factory makes, one per class.
// Each returns a new handler of its kind for the weapon (null when out of
// memory).
#pragma once

struct _WEAPON;
class CWeaponHandler;

CWeaponHandler* NewGunHandler(_WEAPON* weapon);          // kind 1
CWeaponHandler* NewMissileHandler(_WEAPON* weapon);      // kind 2
CWeaponHandler* NewLaserHandler(_WEAPON* weapon);        // kind 4
CWeaponHandler* NewBladeHandler(_WEAPON* weapon);        // kind 5
CWeaponHandler* NewFlameHandler(_WEAPON* weapon);        // kind 6
CWeaponHandler* NewGrenadeHandler(_WEAPON* weapon);      // kind 8
CWeaponHandler* NewHoldLaserHandler(_WEAPON* weapon);    // kind 9
CWeaponHandler* NewRocketHandler(_WEAPON* weapon);       // kind 10
CWeaponHandler* NewShotObjectHandler(_WEAPON* weapon);   // kind 11
CWeaponHandler* NewMachineGunHandler(_WEAPON* weapon);   // kind 17
CWeaponHandler* NewBoundingObjHandler(_WEAPON* weapon);  // kind 18
CWeaponHandler* NewHeavyGunHandler(_WEAPON* weapon);     // kind 19

// The handler of a weapon kind other than 0; null for a kind without a
// class (3, 7, 12 to 16, above 19).
CWeaponHandler* CreateWeaponKindHandler(_WEAPON* weapon, unsigned long type);
