// The character cache: one fully loaded character per character id, shared
// by every reference copy in the scene. An entry lives while it has users;
// the last user's release unloads the character.
#pragma once
#include <cstddef>
#include <map>

struct CHARACTER;

struct CHARACTER_CACHE_ENTRY {
  int id = 0;
  int count = 0;
  CHARACTER* character = nullptr;
};

class CCharacterResource {
 public:
  CCharacterResource() = default;
  CCharacterResource(const CCharacterResource&) = delete;
  CCharacterResource& operator=(const CCharacterResource&) = delete;
  // Empties the map; what it still holds was released at shutdown.
  virtual ~CCharacterResource() = default;

  // A new, wholly loaded character of the id; null (nothing kept) when any
  // part of it fails to load.
  virtual CHARACTER* Load(int id);
  virtual void Unload(CHARACTER* character);
  virtual bool Find(int id, CHARACTER_CACHE_ENTRY** entry);
  // The cached character of the id (loaded on first use) and its entry, one
  // user more; null and no entry when it cannot be loaded.
  virtual CHARACTER* GetResource(CHARACTER_CACHE_ENTRY** entry, CHARACTER** value, int id);
  // One user less; the last one unloads the character and drops the entry.
  void ReleaseResource(CHARACTER_CACHE_ENTRY* entry);
  std::size_t GetEntryCount() const { return m_Map.size(); }

 private:
  std::map<int, CHARACTER_CACHE_ENTRY> m_Map;
};

extern CCharacterResource CharacterResource;

// Makes target (a fresh record) a reference copy of the cached character of
// the id: 1, or 0 when the character cannot be loaded (target stays empty
// and is released by the caller).
int LoadCharacterReference(int id, CHARACTER* target);
// The start-up fill: one user of the character of a selection index, kept
// until ReleasePrecacheCharacters.
void PrecacheCharacter(int index);
void ReleasePrecacheCharacters();
// Gives the camera character its body (record 0 of the directory).
void LoadCameraCharacter();
