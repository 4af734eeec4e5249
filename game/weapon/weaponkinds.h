// The constructors of the weapon kinds the factory makes, one per class.
// Each returns a new handler of its kind for the weapon (null when out of
// memory).
#pragma once

struct _WEAPON;
class CWeaponHandler;

CWeaponHandler* NewGunHandler(_WEAPON* weapon);
CWeaponHandler* NewMissileHandler(_WEAPON* weapon);
CWeaponHandler* NewLaserHandler(_WEAPON* weapon);
CWeaponHandler* NewBladeHandler(_WEAPON* weapon);
CWeaponHandler* NewFlameHandler(_WEAPON* weapon);
CWeaponHandler* NewGrenadeHandler(_WEAPON* weapon);
CWeaponHandler* NewHoldLaserHandler(_WEAPON* weapon);
CWeaponHandler* NewRocketHandler(_WEAPON* weapon);
CWeaponHandler* NewShotObjectHandler(_WEAPON* weapon);
CWeaponHandler* NewMachineGunHandler(_WEAPON* weapon);
CWeaponHandler* NewBoundingObjHandler(_WEAPON* weapon);
CWeaponHandler* NewHeavyGunHandler(_WEAPON* weapon);

// The handler of a weapon kind other than 0; null for a kind without a
// class (the numbers between and above the WEAPON_KIND_* weapons).
CWeaponHandler* CreateWeaponKindHandler(_WEAPON* weapon, unsigned long type);
