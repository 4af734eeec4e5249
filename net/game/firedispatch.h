// Fire dispatch: the local player's weapon use becomes a fire record on its
// character port; the server executes the record on its character and
// records it in one of the slot's weapon ports; bullets go through each
// character's queue, one per frame.
#pragma once

#include "net/game/bulletqueue.h"
#include "platform/system/types.h"

struct CHARACTER;
struct SFireRecord;
class CA_Weapon;
class CS_Character;
class CWeaponHandler;

// The n-th (from 0) handler of that kind among the character's weapons:
// its kind's list first (the equipment list for the blade and the special
// equipment, else the gun list), then the other; null when there is none.
CWeaponHandler* GetWeaponHandler(CHARACTER* character, int kind, int n);
// The handler's index among the character's handlers of its kind, in the
// same order; -1 when the character does not carry it.
int GetWeaponIndex(CHARACTER* character, CWeaponHandler* handler);
// Fires the character's weapon of the fire byte (index x 64 + kind) with the
// kind's data. On the server a character whose heat gauge is overheated is
// refused, except for the flame and the blade. With a port, the projectiles
// of a missile, grenade or rocket, the object an equipment item placed or
// the effect it runs (NET_IsTrackedKind), are bound to its sub-objects. 1 fired; -1 refused, no
// such weapon, or the data does not fit the kind.
int NET_FireByRecord(CHARACTER* character, BYTE fire, const BYTE* data, int length, CA_Weapon* port = nullptr);
// One queued bullet (CBulletQueue::FireFn), fired by the function of its
// kind; -1 for a kind that is not a bullet.
int NET_FireBullet(CHARACTER* character, const SBullet& bullet);

// The fire of each weapon kind (WEAPON_KIND_* by its name): fires the
// character's weapon of that kind that is index-th (from 0) among its
// weapons of the kind, with the kind's data (firerecord.h gives the sizes).
// On the server a character whose heat gauge is overheated is refused,
// except for the flame and the blade. Given the weapon port, the missiles
// (the last count the launcher made), the grenade, the rocket, the placed
// object or the effect of the shot are bound to its sub-objects in order, oldest first;
// sub-objects the handler made nothing for stay unbound. 1 fired; -1 refused, no such
// weapon, the data does not fit the kind, or the weapon did not fire.
int FireGun(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireMissile(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireLaser(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireBlade(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireFlame(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireGrenade(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireHoldLaser(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireRocket(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireShotObject(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireMachineGun(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireBoundingObj(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireHeavyGun(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireMDField(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireRepairStation(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireTimeBomb(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireBarricade(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireMine(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireCooler(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireStealth(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireEMP(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireTeleport(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireKamikaze(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireBooster(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireWeb(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireExtension(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireCharge(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);
int FireLightning(CHARACTER* character, int index, const BYTE* data, int length, CA_Weapon* port = nullptr);

// Server: executes a fire record of the slot's client on the port's
// character and records it in a weapon port of the slot. -1 for a record of
// an unknown kind; 0 when the slot's ports are exhausted (the player is
// dropped) or the fire was refused; 1 done.
int ParseWeapon(CS_Character* port, int slot, const SFireRecord& fire);
// The requests that send the use of a weapon of a character of this
// process to the server instead of using it here, one for each type of fire
// data (NET_FirePoint, NET_FireMissiles, ...), are declared in netquarn.h.
