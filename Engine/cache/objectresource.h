// The engine's two caches of shared models: the objects of a PAK file by
// file name, and pools of ready reference copies of them.
#pragma once
#include <memory>

#include "Engine/cache/resourcecache.h"
#include "platform/system/types.h"

struct OBJECT_PACKAGE;
struct TEXTURE_PACKAGE;

struct PAK_OBJECTS {
  WORD count = 0;
  OBJECT_PACKAGE* packages = nullptr;  // count packages (new[])
};

class CObjectResource : public CResourceCache<PAK_OBJECTS> {
 public:
  // extra: the TEXTURE_PACKAGE* the objects register their textures in.
  PAK_OBJECTS Load(const char* name, void* extra) override;
  void Unload(PAK_OBJECTS value) override;
};

// A fixed pool of reference copies of one PAK file's objects: effects and
// projectiles take a copy and put it back, so play allocates nothing.
class CObjectList {
 public:
  CObjectList(const char* pakName, TEXTURE_PACKAGE* textures, int count);
  ~CObjectList();
  CObjectList(const CObjectList&) = delete;
  CObjectList& operator=(const CObjectList&) = delete;

  unsigned long GetAvailableCount() const { return static_cast<unsigned long>(m_nAvailable); }
  // The copies of the next item (and its value); null when the pool is empty.
  OBJECT_PACKAGE* GetObjectA(unsigned long* value);
  // Puts an item back and takes ownership of it; 1 (a full pool releases
  // the copies).
  int ReturnObject(OBJECT_PACKAGE* copies, unsigned long value);
  bool IsValid() const { return m_bValid != 0; }

 private:
  struct Slot {
    unsigned long value;
    OBJECT_PACKAGE* copies;
  };
  std::unique_ptr<Slot[]> m_pRing;
  int m_nRead = 0, m_nWrite = 0, m_nSlots = 0, m_nAvailable = 0;
  CResourceCache<PAK_OBJECTS>::Entry* m_pEntry = nullptr;
  int m_bValid = 0;
};

struct OBJECT_LIST_ARGS {
  TEXTURE_PACKAGE* textures;
  int count;
};

class CObjectListResource : public CResourceCache<CObjectList*> {
 public:
  // extra: an OBJECT_LIST_ARGS*.
  CObjectList* Load(const char* name, void* extra) override;
  void Unload(CObjectList* value) override;
};

extern CObjectResource PAKObjectResource;
extern CObjectListResource ObjectListResource;
