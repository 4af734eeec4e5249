// Point dummies (named points of a ground or a mesh: start points, item
// places, muzzles, anchors) and the links that join the ground's dummies into
// a directed waypoint graph.
#pragma once
#include "Engine/math/boundbox.h"
#include "Engine/math/vector.h"
#include "platform/system/types.h"

class CChunk;
class FileService;
struct PDUMMY_LINK;

constexpr DWORD PDUMMY_VISIT_MARK = 0x80000000u;
// A dummy's outgoing links grow from 4 slots by doubling up to this many.
constexpr int PDUMMY_MAX_LINKS = 64;
// Chunk ids: a dummy in a ground file and in a mesh object, a link.
constexpr DWORD CHUNK_GROUND_POINT_DUMMY = 0x1002;
constexpr DWORD CHUNK_OBJECT_POINT_DUMMY = 0x160;
constexpr DWORD CHUNK_GROUND_PDUMMY_LINK = 0x1007;

struct POINT_DUMMY {
  DWORD flags;  // the type read; bit 31 marks a visit of a walk or search
  DWORD id;     // number in the ground's graph (type 1 only)
  signed char linkCapacity;
  signed char linkCount;
  PDUMMY_LINK** links;  // outgoing links in the order added (owned array)
  char* name;           // owned copy
  __3DCOORD position;
  __3DCOORD vector2;  // kept with the dummy
  DWORD value;        // type 1 only
  _BOUNDBOX box;
  PDUMMY_LINK* searchLink;  // how the last search reached it
};

struct PDUMMY_LINK {
  char name[256];
  float cost;
  POINT_DUMMY* from;
  POINT_DUMMY* to;
  float distance;  // the search's cost from the start to this link's end
  PDUMMY_LINK* nextItem;  // the next link to an item place, chained when a ground loads
};

constexpr int PDUMMY_PATH_LINKS = 256;
struct PDUMMY_PATH {
  float cost;
  int count;
  PDUMMY_LINK* links[PDUMMY_PATH_LINKS];  // from the start on
};

// Clears the record and reads a dummy (name, position, second vector, type,
// id and value for type 1, box), with a 4-slot link array. The first dummy
// loaded while there is no root, and any named "root", become the root.
// Returns 1; 0 when the chunk ends early (the record is then released).
int LoadPointDummy(CChunk* chunk, POINT_DUMMY* dummy);
int LoadPointDummy(FileService* file, POINT_DUMMY* dummy);
// Clears the record and reads a link; both ends are found by id among the
// ground's dummies (null when unknown). Returns 1; 0 when the chunk ends early.
int LoadPDummyLink(CChunk* chunk, PDUMMY_LINK* link);
int LoadPDummyLink(FileService* file, PDUMMY_LINK* link);
// Frees the name (set to null) and the link array.
void ReleasePointDummy(POINT_DUMMY* dummy);
// Appends the link to the dummy's outgoing links, doubling a full array;
// 0 (nothing added, logged) beyond PDUMMY_MAX_LINKS, else 1.
int AddOutgoingEdge(POINT_DUMMY* dummy, PDUMMY_LINK* link);

// The root dummy or null.
POINT_DUMMY* GetRootPDummy();
void SetRootPDummy(POINT_DUMMY* dummy);

// For the mesh reader: a new dummy read from the chunk (null when damaged),
// and its release and deletion.
POINT_DUMMY* NewPointDummyFromChunk(CChunk* chunk);
void DeletePointDummy(POINT_DUMMY* dummy);
