// Special equipment data of group C.
#include "tools/datagen/weaponkinds.h"

void GenerateEquipmentC(std::vector<GeneratedFile>&) {}
