/*
 * Keeps one loaded character per id with a user count, and makes scene characters that borrow its
 * motions and combo table. LoadCharacterReference takes one use through GetResource and stores the
 * entry in the copy; releasing the copy gives that use back through ReleaseResource. The precache
 * holds further uses in g_Precache, so those characters stay loaded even while no copy exists. The
 * camera character bypasses the cache: it is loaded straight into its static record, and
 * g_bCameraLoaded tells whether that record has to be emptied.
 */
#include "game/world/charcache.h"

#include <vector>

#include "Engine/log/tolvlog.h"
#include "game/world/character.h"
#include "game/world/charload.h"

CCharacterResource CharacterResource;

namespace {
std::vector<CHARACTER_CACHE_ENTRY*> g_Precache;
bool g_bCameraLoaded = false;
}  // namespace

CHARACTER* CCharacterResource::Load(int id) {
  // Without this range check the cast below would wrap 65536 to 0 and load record 0.
  if (id < 0 || id > 0xFFFF) return nullptr;
  CHARACTER* c = NewCharacter();
  if (!c) return nullptr;
  if (!LoadCharacter(static_cast<unsigned short>(id), c)) {
    // A half-built character is never cached.
    ReleaseCharacter(c);
    return nullptr;
  }
  return c;
}

void CCharacterResource::Unload(CHARACTER* c) { ReleaseCharacter(c); }

bool CCharacterResource::Find(int id, CHARACTER_CACHE_ENTRY** entry) {
  auto it = m_Map.find(id);
  if (it == m_Map.end()) return false;
  if (entry) *entry = &it->second;
  return true;
}

CHARACTER* CCharacterResource::GetResource(CHARACTER_CACHE_ENTRY** entry, CHARACTER** value, int id) {
  CHARACTER_CACHE_ENTRY* e = nullptr;
  if (Find(id, &e)) {
    ++e->count;
  } else {
    CHARACTER* loaded = Load(id);
    if (!loaded) {
      if (entry) *entry = nullptr;
      if (value) *value = nullptr;
      return nullptr;
    }
    // The entry is made only after a successful load, so a failed id leaves nothing in the map.
    // Map nodes do not move, so the entry pointer stays valid while other ids come and go.
    e = &m_Map[id];
    e->id = id;
    e->count = 1;
    e->character = loaded;
  }
  if (entry) *entry = e;
  if (value) *value = e->character;
  return e->character;
}

void CCharacterResource::ReleaseResource(CHARACTER_CACHE_ENTRY* e) {
  if (!e || --e->count > 0) return;
  CHARACTER* c = e->character;
  // The erase destroys *e, which is why the character pointer was taken out first.
  m_Map.erase(e->id);
  Unload(c);
}

int LoadCharacterReference(int id, CHARACTER* target) {
  if (!target) return 0;
  CHARACTER_CACHE_ENTRY* entry = nullptr;
  CHARACTER* source = CharacterResource.GetResource(&entry, nullptr, id);
  if (!source) {
    TolvLog.WriteLog("character %d cannot be loaded\r\n", id);
    return 0;
  }
  if (!MakeReferenceCharacter(source, target)) {
    // The target has no cacheEntry yet, so releasing it would not return this use; it is given
    // back here.
    CharacterResource.ReleaseResource(entry);
    return 0;
  }
  target->cacheEntry = entry;
  return 1;
}

void PrecacheCharacter(int index) {
  CHARACTER_CACHE_ENTRY* entry = nullptr;
  if (CharacterResource.GetResource(&entry, nullptr, GetCharacterID(index)))
    g_Precache.push_back(entry);
  else
    TolvLog.WriteLog("character of selection %d is not precached\r\n", index);
}

void ReleasePrecacheCharacters() {
  for (CHARACTER_CACHE_ENTRY* e : g_Precache) CharacterResource.ReleaseResource(e);
  g_Precache.clear();
  // The camera character is a static record: its body goes with the
  // precache, the record itself with the program.
  if (g_bCameraLoaded) ReleaseCharacterContents(&CameraCharacter);
  g_bCameraLoaded = false;
}

void LoadCameraCharacter() {
  if (g_bCameraLoaded) ReleaseCharacterContents(&CameraCharacter);
  g_bCameraLoaded = true;
  if (!LoadCharacter(0, &CameraCharacter)) {
    // Nothing half-built stays on the camera.
    ReleaseCharacterContents(&CameraCharacter);
    TolvLog.WriteLog("the camera character has no body\r\n");
  }
  CameraCharacter.motionState = 0;
}
