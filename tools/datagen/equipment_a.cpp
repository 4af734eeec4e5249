// Special equipment data of group A.
#include "tools/datagen/weaponkinds.h"

void GenerateEquipmentA(std::vector<GeneratedFile>&) {}
