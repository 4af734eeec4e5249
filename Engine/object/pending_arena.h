// What the mesh reader needs of the AABB BSP and point-dummy readers. The
// first two are the BSP reader's own functions; the last three adapt the
// records for the mesh code, which sees them only as incomplete types. The
// minimal versions live in pending_arena.cpp until the BSP and point-dummy
// code lands with its own definitions.
#pragma once
#include "Engine/math/boundbox.h"
#include "Engine/math/matrix.h"
#include "platform/types.h"

class FileService;
class CChunk;
struct OBJECT;
struct _AABB_BSP;
struct POINT_DUMMY;

// Reads a BSP chunk's content into a new node array (delete[] after
// ReleaseBSP); 1, or 0 with *nodes null and *count 0.
int LoadAABBBSP(FileService* file, OBJECT* owner, D3DMATRIX* world, DWORD* count, _AABB_BSP** nodes, int);
void ReleaseBSP(DWORD count, _AABB_BSP* nodes);
// Frees a node array made by LoadAABBBSP (after ReleaseBSP).
void DeleteBSPNodes(_AABB_BSP* nodes);
// The box of a BSP's root node.
_BOUNDBOX GetBSPRootBox(const _AABB_BSP* root);
// A new point dummy read from the chunk's data; null when damaged.
POINT_DUMMY* NewPointDummyFromChunk(CChunk* chunk);
void DeletePointDummy(POINT_DUMMY* dummy);
