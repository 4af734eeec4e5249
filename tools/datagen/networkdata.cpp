// The game network's data files.
#include "tools/datagen/weaponkinds.h"

void GenerateNetworkData(std::vector<GeneratedFile>&) {}
