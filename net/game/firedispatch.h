// Fire dispatch: the local player's weapon use becomes a fire record on its
// character port; the server executes the record on its character and
// records it in one of the slot's weapon ports; bullets go through each
// character's queue, one per frame.
#pragma once

#include "net/game/bulletqueue.h"
#include "platform/system/types.h"

struct CHARACTER;
struct SFireRecord;
class CS_Character;
class CWeaponHandler;

// The n-th (from 0) handler of that kind among the character's weapons:
// its kind's list first (the equipment list for the blade and kinds 48-63,
// else the gun list), then the other; null when there is none.
CWeaponHandler* GetWeaponHandler(CHARACTER* character, int kind, int n);
// The handler's index among the character's handlers of its kind, in the
// same order; -1 when the character does not carry it.
int GetWeaponIndex(CHARACTER* character, CWeaponHandler* handler);
// Fires the character's weapon of the fire byte (index x 64 + kind) with the
// kind's data. On the server a character whose heat gauge is overheated is
// refused, except for the flame and the blade. 1 fired; -1 refused, no such
// weapon, or the data does not fit the kind.
int NET_FireByRecord(CHARACTER* character, BYTE fire, const BYTE* data, int length);
// One queued bullet (CBulletQueue::FireFn).
int NET_FireBullet(CHARACTER* character, const SBullet& bullet);
// Server: executes a fire record of the slot's client on the port's
// character and records it in a weapon port of the slot. -1 for a record of
// an unknown kind; 0 when the slot's ports are exhausted (the player is
// dropped) or the fire was refused; 1 done.
int ParseWeapon(CS_Character* port, int slot, const SFireRecord& fire);
// Sends the use of a weapon of a character of this process to the server
// instead of using it here (see netquarn.h).
int NET_FireWeapon(CWeaponHandler* handler, ...);
