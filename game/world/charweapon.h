// Weapons mounted on characters: the _WEAPON record, the reader of the
// weapon table "weapon.dat", and mounting, binding and removing a weapon's
// objects on its owner's model.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "Engine/cache/objectresource.h"
#include "platform/system/types.h"

struct CHARACTER;
struct OBJECT_PACKAGE;
class CWeaponHandler;

constexpr DWORD WEAPON_ALWAYS_ACTIVE = 0x10;
constexpr DWORD WEAPON_KEY_LEFT_OPTION = 273;
constexpr DWORD WEAPON_KEY_RIGHT_OPTION = 274;
// Largest init block of a weapon record.
constexpr int WEAPON_INIT_BLOCK_MAX = 256;

// One object of a set: attach 0 links it under the model object of that
// identifier, 1 binds it to the model object of that identifier.
struct _WEAPON_OBJECT {
  DWORD attach;
  DWORD id;
  OBJECT_PACKAGE* package;
};

struct _WEAPON_SET {
  WORD count = 0;
  int kind = 1;                             // 0: a model of its own; 1: objects of a package
  OBJECT_PACKAGE* packages = nullptr;       // kind 1: count packages (new[]); kind 0: the model root (new)
  CObjectResource::Entry* entry = nullptr;  // kind 1: the cached package file
  _WEAPON_OBJECT* objects = nullptr;        // count entries (new[])
  int attached = 0;                         // how many objects were linked under the model
};

struct _WEAPON {
  DWORD id = 0;
  int index = 0;
  DWORD flags = 0;
  int selected = 0;
  CHARACTER* owner = nullptr;
  CWeaponHandler* handler = nullptr;  // owned
  int reference = 0;
  WORD setCount = 0;
  _WEAPON_SET* sets = nullptr;  // owned unless a reference
  DWORD hiddenCount = 0;
  DWORD* hidden = nullptr;  // object ids hidden on the owner's model; owned unless a reference
  DWORD spare = 0;
};

// One record of the weapon table as read from the file, before anything is
// loaded for it.
struct WEAPON_RECORD_SET {
  std::string first, second;
  DWORD kind = 0;
  WORD rootId = 0;
  struct Pair {
    WORD index, id;
  };
  std::vector<Pair> pairs;  // kind 0
  struct Item {
    WORD index;
    bool add;
    WORD id;
  };
  std::vector<Item> items;  // kind 1
};
struct WEAPON_RECORD {
  DWORD flags = 0;
  WORD type = 0;
  DWORD initFlag = 0;
  std::vector<unsigned char> initBlock;
  std::vector<WEAPON_RECORD_SET> sets;
  std::vector<DWORD> hidden;  // object ids (entries of two zero numbers are left out)
};

// Record count of the table in memory; -1 when the directory is damaged.
int ParseWeaponTableCount(const unsigned char* data, std::size_t size);
// Record id of the table in memory: true when whole and consistent; false
// (with a reason in *error) for anything out of bounds or over the limits.
bool ParseWeaponRecord(const unsigned char* data, std::size_t size, DWORD id, WEAPON_RECORD* out, std::string* error);

// Reads record id of the file into the weapon: 1, or 0 (nothing left
// allocated in the weapon) when the file, the record or its handler fails.
int LoadWeapon(CHARACTER* character, const char* file, int, unsigned long id, _WEAPON* weapon);
// Mounts record id of "weapon.dat": true when mounted; false (lists
// unchanged) when it cannot be read or has no handler.
bool AddWeaponToCharacter(CHARACTER* character, unsigned long id);
void AddWeaponObject(CHARACTER* character, _WEAPON* weapon);
// Objects array, motion buffer and part map rebuilt from the model.
void MakeCharacterDependency(CHARACTER* character);
// A copy of source for owner with its own handler of the same type, sharing
// the object sets: false (target empty) when no handler can be made.
bool MakeReferenceWeapon(CHARACTER* owner, _WEAPON* source, _WEAPON* target);
void DeleteWeapon(CHARACTER* character, _WEAPON* weapon);
void DeleteWeapon(CHARACTER* character, unsigned long id);
void DeleteWeaponAll(CHARACTER* character);
void ReleaseWeapon(_WEAPON* weapon);
CWeaponHandler* GetConcurrentWeaponHandler(CHARACTER* character, unsigned long key);
// Mounts the special-equipment item of that name as an always-active
// weapon on the left (key 273) or right (274) side: false (nothing
// mounted) when no item of that name can be made.
bool AddOptionWeapon(CHARACTER* character, char* optionName, bool left);
// Hides (or shows again) the model objects whose id (tag) is id.
void SetModelObjectHidden(OBJECT_PACKAGE* model, DWORD id, bool hidden);
