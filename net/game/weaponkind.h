// The weapon kinds: the number a weapon record of "weapon.dat" names its
// class by, the game's factories make a handler for, and a fire record
// carries in its low six bits. The data generator, the game and the network
// code all name the kinds by this one list.
#pragma once

// Mounted like any weapon, fires nothing.
constexpr int WEAPON_KIND_NONE = 0;

// The weapons (a robot's gun list; the blade is kept with the equipment).
constexpr int WEAPON_KIND_GUN = 1;
constexpr int WEAPON_KIND_MISSILE = 2;
constexpr int WEAPON_KIND_LASER = 4;
constexpr int WEAPON_KIND_BLADE = 5;
constexpr int WEAPON_KIND_FLAME = 6;
constexpr int WEAPON_KIND_GRENADE = 8;
constexpr int WEAPON_KIND_HOLD_LASER = 9;
constexpr int WEAPON_KIND_ROCKET = 10;
constexpr int WEAPON_KIND_SHOT_OBJECT = 11;  // the scatter gun
constexpr int WEAPON_KIND_MACHINE_GUN = 17;
constexpr int WEAPON_KIND_BOUNDING_OBJ = 18;  // the bouncing shot
constexpr int WEAPON_KIND_HEAVY_GUN = 19;

// The special equipment.
constexpr int WEAPON_KIND_ABC = 47;
constexpr int WEAPON_KIND_MD_FIELD = 48;
constexpr int WEAPON_KIND_REPAIR_STATION = 49;
constexpr int WEAPON_KIND_TIME_BOMB = 50;
constexpr int WEAPON_KIND_BARRICADE = 51;
constexpr int WEAPON_KIND_MINE = 52;
constexpr int WEAPON_KIND_COOLER = 53;
constexpr int WEAPON_KIND_RADAR = 54;
constexpr int WEAPON_KIND_STEALTH = 55;
constexpr int WEAPON_KIND_EMP = 56;
constexpr int WEAPON_KIND_TELEPORT = 57;
constexpr int WEAPON_KIND_KAMIKAZE = 58;
constexpr int WEAPON_KIND_BOOSTER = 59;
constexpr int WEAPON_KIND_WEB = 60;
constexpr int WEAPON_KIND_EXTENSION = 61;
constexpr int WEAPON_KIND_CHARGE = 62;
constexpr int WEAPON_KIND_LIGHTNING = 63;
