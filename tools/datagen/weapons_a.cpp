// Weapon kinds of group A: their "weapon.dat" records and art.
#include "tools/datagen/weaponkinds.h"

bool FillWeaponRecordA(std::uint16_t, WeaponRecordDesc*) { return false; }

void GenerateWeaponArtA(std::vector<GeneratedFile>&) {}
