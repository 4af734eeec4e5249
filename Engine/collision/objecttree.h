// The object tree: ground object packages ordered by containment of their
// second boxes, in which movable ground objects are placed by their world
// position; and the query of the packages a box touches in a package tree's
// BSP. The walks keep fixed static stacks of 2000 entries (main thread only).
#pragma once
#include "Engine/collision/collision.h"

// The package that ends up enclosing the box: depth first from root, the
// last package popped whose second box holds it (for trees whose children
// do not overlap, the deepest); null when even the root does not.
OBJECT_PACKAGE* GetEnclosingObject(OBJECT_PACKAGE* root, _BOUNDBOX* box);
// Makes the package transformable with the world matrix, moves its second
// box there and appends it to the children of the enclosing package. 1, or
// 0 when no package encloses it (it is then in no tree).
int AddObjectToTree(OBJECT_PACKAGE* root, OBJECT_PACKAGE* package, D3DMATRIX* world);
// Takes the package out of its tree parent's children; with dropChildren 0
// its own children move to the parent's (after the parent's own). Its child
// list is emptied in every case. Returns 1.
int RemoveObjectFromTree(OBJECT_PACKAGE* package, int dropChildren);
// The packages of the package-tree nodes (node kind 16) touching the box:
// a node whose package has objects is listed, any other is entered. The
// count (at most capacity written).
DWORD GetCollisionObjectList(_AABB_BSP* root, OBJECT_PACKAGE** out, _BOUNDBOX* box,
                             DWORD capacity = COLLISION_LIST_UNBOUNDED);
