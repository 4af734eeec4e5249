// The weapon kinds' part of the demo data: each group fills the init block
// (and anything else) of its kinds' records in "weapon.dat" and writes the
// art its kinds name (effect packages, 2D animations, textures).
#pragma once
#include <cstdint>
#include <vector>

#include "net/game/weaponkind.h"
#include "tools/datagen/charwriter.h"
#include "tools/datagen/datagen.h"

// Each fills the record of a kind of its group and answers true; false for
// any other kind.
bool FillWeaponRecordA(std::uint16_t type, WeaponRecordDesc* record);  // kinds 1, 2, 4, 5
bool FillWeaponRecordB(std::uint16_t type, WeaponRecordDesc* record);  // kinds 6, 8, 9, 10
bool FillWeaponRecordC(std::uint16_t type, WeaponRecordDesc* record);  // kinds 11, 17, 18, 19
void GenerateWeaponArtA(std::vector<GeneratedFile>& out);
void GenerateWeaponArtB(std::vector<GeneratedFile>& out);
void GenerateWeaponArtC(std::vector<GeneratedFile>& out);

// The special equipment's data: option definitions, pole and equipment
// models, item meshes and message art, one file per group.
void GenerateEquipmentA(std::vector<GeneratedFile>& out);  // option.txt, registry, base, pick-up items
void GenerateEquipmentB(std::vector<GeneratedFile>& out);  // bombs, barricades, mines, web, repair station
void GenerateEquipmentC(std::vector<GeneratedFile>& out);  // timed effects, area attacks, radar, teleport, extension

// The game network's data (data/rank.txt and the rest).
void GenerateNetworkData(std::vector<GeneratedFile>& out);
