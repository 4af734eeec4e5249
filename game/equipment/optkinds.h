// The constructors of the sixteen special-equipment kinds, one per class,
// used by the registry's factories. Each returns a new object of its kind
// for the weapon (null when out of memory); the registry then gives it its
// texts and parameters.
#pragma once

struct _WEAPON;
class COPT_Option;

COPT_Option* NewTimeBomb(_WEAPON* weapon);      // "TIME BOMB", 50
COPT_Option* NewBarricade(_WEAPON* weapon);     // "BARRICADE", 51
COPT_Option* NewMine(_WEAPON* weapon);          // "MINE", 52
COPT_Option* NewCooler(_WEAPON* weapon);        // "EX.COOLING", 53
COPT_Option* NewRadar(_WEAPON* weapon);         // "RADAR", 54
COPT_Option* NewStealth(_WEAPON* weapon);       // "STEALTH", 55
COPT_Option* NewEMP(_WEAPON* weapon);           // "E.M.P.", 56
COPT_Option* NewTeleport(_WEAPON* weapon);      // "TELEPORT", 57
COPT_Option* NewKamikaze(_WEAPON* weapon);      // "KAMIKAZE", 58
COPT_Option* NewWeb(_WEAPON* weapon);           // "WEB", 60
COPT_Option* NewBooster(_WEAPON* weapon);       // "BOOSTER", 59
COPT_Option* NewExtension(_WEAPON* weapon);     // "EXTENSION", 61
COPT_Option* NewLightning(_WEAPON* weapon);     // "LIGHTNING", 63
COPT_Option* NewRepairStation(_WEAPON* weapon); // "REPAIR STATION", 49
COPT_Option* NewMDField(_WEAPON* weapon);       // "M.D.FIELD", 48
COPT_Option* NewABC(_WEAPON* weapon);           // "A.B.C.", 47
