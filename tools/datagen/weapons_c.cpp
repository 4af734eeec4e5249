// Weapon kinds of group C: their "weapon.dat" records and art.
#include "tools/datagen/weaponkinds.h"

bool FillWeaponRecordC(std::uint16_t, WeaponRecordDesc*) { return false; }

void GenerateWeaponArtC(std::vector<GeneratedFile>&) {}
