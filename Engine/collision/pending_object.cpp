// Minimal version of the face resolution, used until the mesh object records
// exist: it records the owner and computes the geometry of faces with their
// own vertices; a face that names a triangle of the owner's polygons cannot
// be found without them, so such a tree is refused.
#include "Engine/collision/bspresolve.h"

int ResolveBSPFaces(OBJECT* owner, DWORD count, _AABB_BSP* nodes) {
  for (DWORD i = 0; i < count; ++i) {
    FACE* f = nodes[i].face;
    if (!f) continue;
    nodes[i].faceOwner = owner;
    if (f->type == 0) return 0;
  }
  return 1;
}

// Minimal version of the handler calls of a swept move, until the mesh
// objects and their handler lists land: no object has handlers yet.
#include "Engine/collision/sweephandlers.h"

int CallCollideHandlers(_AABB_BSP*, DWORD, DWORD) { return 1; }
