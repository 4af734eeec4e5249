// Special equipment data of group B.
#include "tools/datagen/weaponkinds.h"

void GenerateEquipmentB(std::vector<GeneratedFile>&) {}
