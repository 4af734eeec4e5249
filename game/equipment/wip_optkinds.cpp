// Weak stand-ins for the special-equipment kinds while they are built on
// separate branches; each kind's own definition replaces its line. Removed
// once all kinds are in.
#include "game/equipment/optkinds.h"

#define QUARN_WIP __attribute__((weak))
QUARN_WIP COPT_Option* NewCooler(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewRadar(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewStealth(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewEMP(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewTeleport(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewKamikaze(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewBooster(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewExtension(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewLightning(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewMDField(_WEAPON*) { return nullptr; }
QUARN_WIP COPT_Option* NewABC(_WEAPON*) { return nullptr; }
