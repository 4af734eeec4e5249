/*
 * Loads the objects of a PAK file once per name and hands out reference copies of them from a
 * ring. CObjectList takes its packages from PAKObjectResource and holds that entry for its whole
 * life, since the copies are made from the shared packages. Copies travel from GetObjectA to the
 * caller and back through ReturnObject, with their package count beside them as value.
 */
#include "Engine/cache/objectresource.h"

#include "Engine/object/object.h"
#include "Engine/object/pakfile.h"

CObjectResource PAKObjectResource;
CObjectListResource ObjectListResource;

PAK_OBJECTS CObjectResource::Load(const char* name, void* extra) {
  PAK_OBJECTS r;
  CPAKFile pak(0, name);
  if (!pak.IsPAKValid() || pak.GetObjectCount() == 0) return r;
  r.count = pak.GetObjectCount();
  r.packages = new OBJECT_PACKAGE[r.count]();
  for (WORD i = 0; i < r.count; ++i) {
    InitObjectPackage(&r.packages[i]);
    pak.LoadObjectPackage(i, &r.packages[i], static_cast<TEXTURE_PACKAGE*>(extra), 0);
  }
  return r;
}

void CObjectResource::Unload(PAK_OBJECTS v) {
  for (WORD i = 0; i < v.count; ++i) ReleaseObjectPackage(&v.packages[i], 0);
  delete[] v.packages;
}

CObjectList::CObjectList(const char* pakName, TEXTURE_PACKAGE* textures, int count) {
  if (count < 0) count = 0;
  // One slot stays empty so that a full ring differs from an empty one: count 2 gives 3 slots, and
  // after two items m_nWrite is 2, whose next index 0 equals m_nRead.
  m_nSlots = count + 1;
  m_pRing.reset(new Slot[m_nSlots]());
  PAK_OBJECTS pak = PAKObjectResource.GetResource(&m_pEntry, nullptr, pakName, textures);
  if (pak.count == 0) return;
  for (int k = 0; k < count; ++k) {
    OBJECT_PACKAGE* copies = new OBJECT_PACKAGE[pak.count]();
    for (WORD i = 0; i < pak.count; ++i) {
      MakeReferenceObjectPackage(&pak.packages[i], &copies[i]);
      EnableObjectTransformable(&copies[i], 1);
    }
    ReturnObject(copies, pak.count);
  }
  m_bValid = 1;
}

CObjectList::~CObjectList() {
  // Only the copies now in the ring are released here, and they go before the hold on the shared
  // packages does.
  while (m_nRead != m_nWrite) {
    Slot& s = m_pRing[m_nRead];
    for (unsigned long i = 0; i < s.value; ++i) ReleaseObjectPackage(&s.copies[i], 0);
    delete[] s.copies;
    m_nRead = (m_nRead + 1) % m_nSlots;
  }
  PAKObjectResource.ReleaseResource(m_pEntry);
}

OBJECT_PACKAGE* CObjectList::GetObjectA(unsigned long* value) {
  if (m_nRead == m_nWrite) return nullptr;
  Slot s = m_pRing[m_nRead];
  m_nRead = (m_nRead + 1) % m_nSlots;
  --m_nAvailable;
  if (value) *value = s.value;
  return s.copies;
}

int CObjectList::ReturnObject(OBJECT_PACKAGE* copies, unsigned long value) {
  int next = (m_nWrite + 1) % m_nSlots;
  if (next == m_nRead) {
    // A full pool cannot keep the item: its copies are released instead of
    // being lost.
    for (unsigned long i = 0; copies && i < value; ++i) ReleaseObjectPackage(&copies[i], 0);
    delete[] copies;
    return 1;
  }
  m_pRing[m_nWrite] = {value, copies};
  m_nWrite = next;
  ++m_nAvailable;
  return 1;
}

// The arguments matter only on the request that loads a name; later ones get the pool already
// made.
CObjectList* CObjectListResource::Load(const char* name, void* extra) {
  auto* a = static_cast<OBJECT_LIST_ARGS*>(extra);
  return new CObjectList(name, a ? a->textures : nullptr, a ? a->count : 0);
}

void CObjectListResource::Unload(CObjectList* v) { delete v; }
