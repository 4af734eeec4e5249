// Writers of the character files: the character directory "char.dat",
// character files (.chr), action files (.act), combo files and the weapon
// table "weapon.dat". Text lines are written scrambled as the game reads
// them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ChrMeshDesc {
  std::uint32_t tag;
  std::uint16_t index;  // mesh object of the package file
};
struct ChrObjectDesc {
  std::uint32_t id = 0;
  float offset[3] = {0, 0, 0};
  std::vector<ChrMeshDesc> meshes;
  std::vector<std::uint16_t> children;
  bool cloth = false;
  std::uint32_t clothAxis = 0;
  float clothValues[7] = {};  // length, stiffness x, y, z, damping, reserved, weight
};
// Object 0 is the root; box: min x, max x, min y, max y, min z, max z.
std::string WriteChrFile(const std::vector<ChrObjectDesc>& objects, const float box[6]);

struct ActKeyDesc {
  std::uint32_t flags = 0;
  std::uint8_t packed = 0;
  // The key's fourth word: a blade weapon shows its blades while it is set.
  std::uint32_t value2 = 0;
  std::vector<std::uint32_t> events;
  std::int32_t soundCue = -1;
  std::uint8_t length = 10;
  std::vector<std::array<float, 3>> positions;      // one per track
  std::vector<std::array<std::int16_t, 3>> angles;  // one per track
};
struct ActMotionDesc {
  std::vector<std::uint32_t> trackKeys;
  std::vector<ActKeyDesc> keys;
};
std::string WriteActFile(const std::vector<ActMotionDesc>& motions);

struct CharRecordDesc {
  std::string name, pak, chr;
  std::vector<std::string> actions;
  std::string vertexMotion, combo;
  float cameraDistance = 5;
  std::uint32_t kind = 0, align = 0, soundSet = 0, controller = 0;
  std::vector<std::uint32_t> init;
  std::vector<std::uint32_t> weapons;
};
std::string WriteCharDat(const std::vector<CharRecordDesc>& records);

struct ComboDesc {
  std::uint16_t a, b;
  std::vector<std::uint16_t> values;
};
std::string WriteComboFile(const std::vector<ComboDesc>& entries);

struct WeaponSetDesc {
  std::string first, second;
  std::uint32_t kind = 1;
  std::uint16_t rootId = 0;
  std::vector<std::array<std::uint16_t, 2>> pairs;  // kind 0: entry index, identifier
  struct Item {
    std::uint16_t index;
    std::string mode;  // "add" links it under the model
    std::uint16_t id;
  };
  std::vector<Item> items;  // kind 1
};
struct WeaponRecordDesc {
  std::uint32_t flags = 0;
  std::uint16_t type = 0;
  std::uint32_t initFlag = 0;
  std::string initBlock;
  std::vector<WeaponSetDesc> sets;
  std::vector<std::array<std::uint16_t, 2>> hidden;
};
std::string WriteWeaponDat(const std::vector<WeaponRecordDesc>& records);

// One scrambled text line with its NUL.
std::string ScrambledLine(const std::string& text);
