// The engine's mesh model in memory. An OBJECT is one mesh: polygons that
// each carry a material and their own vertex array, an optional bound box
// and AABB BSP, point dummies, object handlers, vertex-motion groups and a
// chain of lower-detail versions. An OBJECT_PACKAGE is one node of an object
// hierarchy: objects sharing one world matrix, a position, a box, links to
// child packages with offsets, and BSPs. Reference copies share the geometry
// of a loaded object.
#pragma once
#include "Engine/cloth/cloth.h"
#include "Engine/container/list.h"
#include "Engine/material/material.h"
#include "Engine/math/boundbox.h"
#include "Engine/math/matrix.h"
#include "Engine/object/vertexarray.h"
#include "platform/graphics/d3dtypes.h"

class FileService;
class CChunk;
class CObjectHandler;
struct TEXTURE;
struct TEXTURE_PACKAGE;
struct _AABB_BSP;
struct POINT_DUMMY;
struct VERTEX_MOTION_BUFFER;
struct _ALPHA_STACK;

// Chunk ids of an object record.
constexpr DWORD OBJ_CHUNK_NAME = 0x101;
constexpr DWORD OBJ_CHUNK_BODY = 0x102;
constexpr DWORD OBJ_CHUNK_VERTEX_MOTION = 0x110;
constexpr DWORD OBJ_CHUNK_BOUNDBOX = 0x130;
constexpr DWORD OBJ_CHUNK_BSP = 0x140;
constexpr DWORD OBJ_CHUNK_LOD = 0x150;
constexpr DWORD OBJ_CHUNK_POINT_DUMMY = 0x160;
constexpr DWORD OBJ_CHUNK_HANDLER = 0x170;
constexpr DWORD OBJ_CHUNK_VERTICES = 0x3001;
constexpr DWORD OBJ_CHUNK_TEXTURE = 0x3005;
constexpr DWORD OBJ_CHUNK_POLYGON = 0x3010;
constexpr DWORD OBJ_CHUNK_MATERIAL = 0x3011;
constexpr DWORD OBJ_CHUNK_STAGE = 0x3012;
constexpr DWORD OBJ_BODY_VERSION = 16;

// Type word bits.
constexpr DWORD OBJ_TYPE_VERTEX_HOLDER = 0x0001;
constexpr DWORD OBJ_TYPE_CHAIN_MESH = 0x0002;
constexpr DWORD OBJ_TYPE_CHAIN = 0x1000;
// State word bit: the renderer skips the object.
constexpr DWORD OBJ_STATE_HIDDEN = 0x1;

// Mesh types of a polygon batch.
using V3DMESHTYPE = DWORD;
constexpr V3DMESHTYPE V3DMESH_INDEXED_LIST = 0;
constexpr V3DMESHTYPE V3DMESH_LIST = 1;
constexpr V3DMESHTYPE V3DMESH_STRIP = 2;
constexpr V3DMESHTYPE V3DMESH_FAN = 3;

// One draw batch of a mesh.
struct POLYGON {
  V3DMESHTYPE meshType;
  int blended;            // blend factors other than (one, zero)
  _ALPHA_STACK* backRef;  // the alpha-stack element queued for it this frame
  DWORD reserved;
  WORD firstVertex;  // chain meshes: first vertex in the merged buffer
  _V3DMATERIAL material;
  int reference;  // shares vertex and index arrays with its source
  V3DVERTEX_ARRAY vertices;
  WORD indexCount;
  WORD* indices;  // owned (new[]) unless a reference
};

// A child link of a package.
struct OBJECT_LINK {
  struct OBJECT_PACKAGE* child;
  float x, y, z;
  OBJECT_LINK* next;
};

struct OBJECT {
  struct OBJECT_PACKAGE* owner;
  char* name;  // owned (new[]), may be null
  DWORD partValue;
  DWORD partKey;  // matched by HideObject / UnhideObject
  DWORD type;
  DWORD state;  // bit 0: hidden
  float lodDistance;
  DWORD lastDrawnTick;
  _BOUNDBOX box;
  DWORD vertexArrayCount;
  V3DVERTEX_ARRAY* vertexArrays;  // vertex holders only (new[])
  V3DVERTEX_ARRAY spare;
  V3DVERTEX_ARRAY merged;  // chain meshes: transformed-and-lit buffer
  OBJECT* chainParent;
  DWORD parentOffset;  // as read, until the chain parent is found
  WORD vertexBase;
  int reference;
  WORD polygonCount;
  POLYGON* polygons;  // owned (new[])
  int bspCount;
  _AABB_BSP* bsp;
  CList<POINT_DUMMY*> dummies;
  CList<TEXTURE*> textures;  // embedded textures
  VERTEX_MOTION_BUFFER* vertexMotion;
  CList<CObjectHandler*> handlers;
  int transformable;
  D3DMATRIX local;
  D3DMATRIX* matrix;  // the owner's world matrix, or local
  OBJECT* lod;        // next version in the LOD chain (ascending distance)
  OBJECT* next;       // next object of the owner package
  DWORD spareWord;
};

struct OBJECT_PACKAGE {
  OBJECT* objects;  // newest first, linked through OBJECT::next
  CList<OBJECT*> extraObjects;
  DWORD uid;
  DWORD motionIndex;  // entry of the motion buffer (MakeMotionBuffer)
  DWORD reserved;
  float x, y, z;
  DWORD tag;
  OBJECT_PACKAGE* treeParent;
  CList<OBJECT_PACKAGE*> treeChildren;
  _BOUNDBOX box;
  _BOUNDBOX box2;  // kept as loaded; motion and collision update it
  CLOTH_MOTION cloth;  // each copy swings on its own
  int clothMode;
  D3DMATRIX local;
  int shared;  // reference copy: the BSPs belong to the source
  int bspCount[2];
  _AABB_BSP* bsp[2];
  int transformable;
  D3DMATRIX world;
  float angle[3];
  OBJECT_PACKAGE* parent;
  OBJECT_PACKAGE* nextDraw;
  int linkCount;
  OBJECT_LINK* links;
};

// The factory of object handlers (set by the game); null makes none.
using GET_OBJECT_HANDLER = CObjectHandler* (*)(OBJECT* object, DWORD kind);
extern GET_OBJECT_HANDLER GetObjectHandler;

// Every field cleared, lists empty, matrices identity.
void ClearObject(OBJECT* object);

// Reads one object record at the file's position (a u32 size, then chunks).
// A damaged record is reported to the log and left as far as it was read:
// returns 1 when it loaded whole, 0 otherwise. The file position ends after
// the record (or at the end of what the file has).
int LoadObject(FileService* file, DWORD size, OBJECT* object, TEXTURE_PACKAGE* textures, OBJECT_PACKAGE* owner);
// A new object at the head of the package (initialised first when keep is
// 0), loaded with the package as owner; the package boxes become the union
// of its objects' boxes. Returns the new object (owned by the package).
OBJECT* LoadObjectPackage(FileService* file, DWORD size, OBJECT_PACKAGE* package, TEXTURE_PACKAGE* textures, int keep);
void InitObjectPackage(OBJECT_PACKAGE* package);
// Frees what the object owns (not the object).
void ReleaseObject(OBJECT* object);
// Releases and deletes the package's objects, its extra objects, its BSPs
// (unless shared) and links; deep also releases the child packages and
// deletes the package itself (which must then come from new).
void ReleaseObjectPackage(OBJECT_PACKAGE* package, int deep);
void AllocateLODObject(OBJECT* version, OBJECT* base);
void AddObject(OBJECT** head, OBJECT* object);

void LinkObjectPackageToParent(OBJECT_PACKAGE* child, OBJECT_PACKAGE* parent, float x, float y, float z);
void MakeObjectReference(OBJECT_PACKAGE*** cursor, OBJECT_PACKAGE* package);
void MakeReferenceObject(OBJECT* source, OBJECT* copy);
void MakeReferencePolygon(POLYGON* source, POLYGON* copy);
void MakeReferenceObjectPackage(OBJECT_PACKAGE* source, OBJECT_PACKAGE* copy);
// A new reference copy of source and, recursively, of its linked children
// (each copied child names its copied parent); returns counter plus the
// number of packages made.
int MakeHierarchyReferenceObjectPackage(int counter, OBJECT_PACKAGE* source, OBJECT_PACKAGE** out);
OBJECT_PACKAGE* FindObjectUID(OBJECT_PACKAGE* package, DWORD uid);
void EnableObjectTransformable(OBJECT_PACKAGE* package, int on);
// Number of packages in the tree below and including package.
int CountObjectPackages(OBJECT_PACKAGE* package);

void HideObject(OBJECT_PACKAGE* package, DWORD key);
void UnhideObject(OBJECT_PACKAGE* package, DWORD key);
void ObjectAppear(OBJECT* object);
void ObjectDisappear(OBJECT* object);
// Reads one handler chunk's content into a new handler of the object.
void LoadObjectHandler(CChunk* chunk, OBJECT* object);
