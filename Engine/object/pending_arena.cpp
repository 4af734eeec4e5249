// Minimal versions of the BSP and point-dummy readers the mesh reader calls,
// until those readers land: a mesh's BSP and point-dummy chunks are skipped.
#include "Engine/object/pending_arena.h"

int LoadAABBBSP(FileService*, OBJECT*, D3DMATRIX*, DWORD* count, _AABB_BSP** nodes, int) {
  *count = 0;
  *nodes = nullptr;
  return 0;
}

void ReleaseBSP(DWORD, _AABB_BSP*) {}

void DeleteBSPNodes(_AABB_BSP*) {}

_BOUNDBOX GetBSPRootBox(const _AABB_BSP*) { return _BOUNDBOX{}; }

POINT_DUMMY* NewPointDummyFromChunk(CChunk*) { return nullptr; }

void DeletePointDummy(POINT_DUMMY*) {}
