// The arguments a weapon handler's fire action takes, one type for each
// form a kind's fire record is read into. The server and every client read
// a fire record's bytes (firerecord.h) into one of these and hand it to the
// handler through the entry point of its type (FireNetWeaponHandler in
// chrservices.h), so each kind's arguments are checked where they are made.
#pragma once

#include "net/game/firerecord.h"
#include "platform/system/types.h"

// A target point or direction: Fire (&point). The guns, lasers, rockets,
// scatter gun, bouncing shot, heavy gun and web (its velocity); the pulse
// (its direction; the used count it sends is not passed on).
struct SFireAt {
  float afPoint[3];
};

// A missile salvo: Fire (count, targets), one target slot for each missile.
struct SFireSalvo {
  int nCount;
  BYTE abyTargets[SFireRecord::MAX_MISSILES];
};

// One number: Fire (value). The blade's motion, the time bomb's presses,
// and 0 for the equipment whose record carries no data.
struct SFireValue {
  int nValue;
};

// No arguments at all: Fire (). The flame and the grenade.
struct SFireBare {};

// A start point and a direction: Fire (&start, &direction). The repair
// station.
struct SFireFromTo {
  float afStart[3];
  float afDirection[3];
};

// A number and a point: Fire (value, &point). The teleport (its use type and
// release position) and the charge.
struct SFireValueAt {
  int nValue;
  float afPoint[3];
};
