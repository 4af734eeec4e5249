// Weapon kinds of group B: their "weapon.dat" records and art.
#include "tools/datagen/weaponkinds.h"

bool FillWeaponRecordB(std::uint16_t, WeaponRecordDesc*) { return false; }

void GenerateWeaponArtB(std::vector<GeneratedFile>&) {}
