// The character files read from memory: the character directory
// "char.dat", action files (".act"), combo files and the structure of
// character files (".chr"). Every count, offset and index is checked
// against the data; a damaged file is refused with a reason and nothing is
// left allocated.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "Engine/math/boundbox.h"
#include "Engine/motion/motion.h"
#include "game/world/character.h"

// Limits of the directory's numbers that a plausible record keeps within.
constexpr DWORD CHAR_INIT_VALUES_MAX = 64;
constexpr DWORD CHAR_WEAPONS_MAX = 64;

struct CHAR_RECORD {
  std::string displayName, pak, chr;
  std::vector<std::string> actions;  // 1 to MAX_MOTION_SETS
  std::string vertexMotion, combo;
  float cameraDistance = 0;
  DWORD kind = 0, align = 0, soundSet = 0, controllerType = 0;
  std::vector<DWORD> init;     // the controller's init values
  std::vector<DWORD> weapons;  // weapon ids
};

// Record count of the directory; -1 when its offset table is cut short.
int ParseCharDirectoryCount(const unsigned char* data, std::size_t size);
// Record id, whole: false with a reason for an id not below the count or a
// damaged record.
bool ParseCharRecord(const unsigned char* data, std::size_t size, int id, CHAR_RECORD* out, std::string* error);
// Only the display name of record id (for the name table).
bool ParseCharDisplayName(const unsigned char* data, std::size_t size, int id, std::string* name);

// Every motion of an action file: the count and a new array in *out
// (ReleaseMotions); -1, *out null, when the file is damaged.
int ParseActionFile(const unsigned char* data, std::size_t size, MOTION** out, std::string* error);
void ReleaseMotions(MOTION* motions, int count);

// The combo table: true with *count entries in *out (ReleaseCombo), or false
// with nothing allocated.
bool ParseComboFile(const unsigned char* data, std::size_t size, COMBO_ENTRY** out, WORD* count, std::string* error);
void ReleaseCombo(COMBO_ENTRY* combo, WORD count);

// The structure of a character file.
struct CHR_MESH {
  DWORD tag;
  WORD index;  // object of the package file
};
struct CHR_OBJECT {
  DWORD id = 0;  // the package's unique id (pairs it with motion tracks)
  float offset[3] = {0, 0, 0};
  std::vector<CHR_MESH> meshes;
  std::vector<int> children;  // object numbers
  bool cloth = false;
  DWORD clothAxis = 0;
  float clothValues[7] = {};  // length, stiffness x, y, z, damping, reserved word, weight
};
struct CHR_FILE {
  std::vector<CHR_OBJECT> objects;  // object 0 is the root
  _BOUNDBOX box = {-0.5f, 0.5f, 0.0f, 5.0f, -0.5f, 0.5f};
};
// False with a reason for offsets outside the file, a child number out of
// range, an object reached twice (a cycle or a shared child) or a tree
// deeper than the model walks hold.
bool ParseChrFile(const unsigned char* data, std::size_t size, CHR_FILE* out, std::string* error);
