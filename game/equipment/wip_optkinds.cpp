// Weak stand-ins for the special-equipment kinds while they are built on
// separate branches; each kind's own definition replaces its line. Removed
// once all kinds are in.
#include "game/equipment/optkinds.h"

#define QUARN_WIP __attribute__((weak))
QUARN_WIP COPT_Option* NewTimeBomb(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewBarricade(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewMine(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewWeb(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewRepairStation(_WEAPON*) { return nullptr; }
