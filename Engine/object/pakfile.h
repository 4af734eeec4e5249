// Object package files: a set of object records with an index by number,
// and optionally a level-of-detail tree of packages.
#pragma once
#include "Engine/file/chunk.h"

struct OBJECT;
struct OBJECT_PACKAGE;
struct TEXTURE_PACKAGE;
struct _AABB_BSP;

class CPAKFile : public CChunk {
 public:
  // The file of that name (mode as for FileService) as the root chunk.
  CPAKFile(int mode, const char* name);
  // A package stored at the current position of an open chunk file.
  explicit CPAKFile(CChunk* outer);
  ~CPAKFile() override;
  CPAKFile(const CPAKFile&) = delete;
  CPAKFile& operator=(const CPAKFile&) = delete;

  // 0 when the file holds a usable index.
  bool IsPAKValid() const { return m_pIndex != nullptr; }
  WORD GetObjectCount() const { return m_wObjectCount; }
  // 0, with the index chunk on the object's size field; -1 when out of range.
  int SeekObject(int index);
  // The first object whose name equals name without letter case; -1 when none.
  int SeekObject(const char* name);
  // 1 after loading object index; 0 when the file or index is bad.
  int LoadObject(int index, OBJECT* object, TEXTURE_PACKAGE* textures, OBJECT_PACKAGE* owner);
  // The object loaded into the package; null when the file, index or record
  // is bad.
  OBJECT* LoadObjectPackage(int index, OBJECT_PACKAGE* package, TEXTURE_PACKAGE* textures, int flag);
  // The level-of-detail tree: *count packages (new[]) and as many BSP nodes
  // (new[]), node 0 the root; both owned by the caller. Without a tree, or
  // with a damaged one, *count is 0 and both arrays are null.
  void LoadLODObjectTree(OBJECT_PACKAGE** packages, unsigned long* count, TEXTURE_PACKAGE* textures, _AABB_BSP** nodes);

 private:
  void Open(FileService* from);

  CChunk* m_pContent = nullptr;
  CChunk* m_pIndex = nullptr;
  CChunk* m_pTree = nullptr;
  WORD m_wObjectCount = 0;
};
