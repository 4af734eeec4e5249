// The axis-aligned BSP: a tree of boxes whose leaves are triangles (faces),
// plain boxes or 2D outlines. Mesh objects read one with their geometry; the
// ground's tree pGroundBSP is what every collision and visibility query
// walks, and movers insert their own box leaves into it while they move.
//
// Walks keep their stacks in fixed static tables (not reentrant, main thread
// only). A walk never pushes past its table: a tree deeper or wider than the
// table is cut off there instead of overrunning it.
#pragma once
#include "Engine/math/boundbox.h"
#include "Engine/math/matrix.h"
#include "Engine/math/vector.h"
#include "platform/system/types.h"

class FileService;
struct OBJECT;
struct OBJECT_PACKAGE;
struct POINT_DUMMY;
struct _V3DMATERIAL;

// One triangle of a face leaf.
struct FACE {
  float nx, ny, nz;  // unit normal (0 for a triangle without area)
  float d;           // normal . first vertex
  float cx, cy, cz;  // centroid
  DWORD type;        // 0: a triangle of the owner's polygons; 1: its own vertices
  // Type 0 before resolution: the triangle number, in place of the vertices.
  DWORD triangle;
  // Type 0: into the owner polygon's vertex array; type 1: three owned blocks.
  // Null until a type-0 face is resolved.
  __3DCOORD* v[3];
  __3DCOORD e1;      // v1 - v0
  __3DCOORD e2;      // v2 - v0
  __3DCOORD normal;  // e1 x e2, not normalised
  _V3DMATERIAL* material;  // the polygon's material (type 0), else null
};

// The 2D outline of an outline leaf (kept; no query reads it).
struct BSP_OUTLINE {
  WORD count;
  float (*points)[2];
  float extra[6];
  float (*edges)[2];  // unit direction from point i to point i + 1 (wrapping)
  float* turns;       // edge before point i . edge after it
};

// Leaf kinds.
constexpr int BSP_LEAF_BOX = 0;
constexpr int BSP_LEAF_FACE = 1;  // also every inner node
constexpr int BSP_LEAF_OUTLINE = 2;
constexpr int BSP_LEAF_PACKAGE = 3;
// Node kinds.
constexpr DWORD BSP_NODE_CHARACTER = 4;
constexpr DWORD BSP_NODE_FILE = 8;
constexpr DWORD BSP_NODE_PACKAGE = 16;
// The header word that marks the second form of the BSP chunk.
constexpr DWORD BSP_SECOND_FORM = 0x10000000;
// Stack depth of the tree walks.
constexpr int BSP_WALK_STACK = 1000;
constexpr int BSP_OBJECT_WALK_STACK = 2000;

struct _AABB_BSP {
  // The owner's world matrix or null. Queries subtract its translation from
  // their world coordinates before comparing them with the node's box.
  D3DMATRIX* world;
  int leafKind;
  DWORD value;  // kept as read
  _BOUNDBOX box;
  DWORD nodeKind;
  DWORD typeBits;  // tested against a query's mask
  DWORD mask2;     // 0xFFFF
  // OBJECT for node kind 8, CHARACTER for 4, OBJECT_PACKAGE for 16.
  void* owner;
  DWORD rawType;  // kept as read
  BSP_OUTLINE* outline;
  FACE* face;
  OBJECT* faceOwner;  // the object the face was resolved against
  _AABB_BSP* parent;
  DWORD capacity;
  DWORD count;
  _AABB_BSP** children;  // owned
  DWORD reserved[2];
  POINT_DUMMY* pointDummy;  // the waypoint of a ground leaf
};

// Reads a BSP chunk's content at the file's position into a new array of
// *count nodes (new[]; the caller frees it with delete[] after ReleaseBSP).
// With an owner, faces are resolved against its polygons. Returns 1; 0 with
// a log line and *nodes null, *count 0 when the content is damaged: counts
// beyond the data, more than two children, child numbers out of range, a
// node that is a child twice or lies on a cycle, boxes or vertices that are
// not finite, a tree deeper than a walk holds, or a triangle number beyond
// the owner's polygons.
int LoadAABBBSP(FileService* file, OBJECT* owner, D3DMATRIX* world, DWORD* count, _AABB_BSP** nodes, int);
// Releases every node's face, outline and child array; the array itself is
// the caller's.
void ReleaseBSP(DWORD count, _AABB_BSP* nodes);
// Frees the three vertex blocks of a type-1 face; nothing for type 0.
void ReleaseFace(FACE* face);
// Computes edges, normals, d and centroid from the face's three vertices.
void ComputeFaceGeometry(FACE* face);

// Appends the leaf (doubling a full child array) and makes node its parent;
// the leaf's index.
DWORD AddAABBBSPLeaf(_AABB_BSP* node, _AABB_BSP* leaf);
// Removes the leaf's first occurrence, keeping the others' order; nothing for
// a null node or a leaf that is not a child. The leaf's parent is left.
void DeleteAABBBSPLeaf(_AABB_BSP* node, _AABB_BSP* leaf);
// An inner node whose box encloses the box (see the source for which one);
// the root when none does; null for a null root.
_AABB_BSP* GetEnclosingAABBBSP(_AABB_BSP* root, _BOUNDBOX* box);
// Calls callback(leaf, user) for each leaf whose type bits meet mask, last
// child first, until a callback returns 0.
void TraverseBSPLeafNode(_AABB_BSP* root, int (*callback)(_AABB_BSP*, DWORD), DWORD user, DWORD mask);

// For the mesh reader: frees a node array made by LoadAABBBSP (after
// ReleaseBSP), and the box of a tree's root (an empty box for null).
void DeleteBSPNodes(_AABB_BSP* nodes);
_BOUNDBOX GetBSPRootBox(const _AABB_BSP* root);
