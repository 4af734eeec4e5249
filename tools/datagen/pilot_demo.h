// The arenas the demo menu's scenes load, by the names the menu asks for.
#pragma once
#include <vector>

#include "tools/datagen/datagen.h"

// Copies of the generated demo arenas (GenerateArenas must have run) under
// "Desert Arena.gnd", "Deep Colony.gnd", "demo/mtw.gnd" and
// "demo/mission01.gnd" of the ground folder.
void GeneratePilotDemoArenas(std::vector<GeneratedFile>& out);
