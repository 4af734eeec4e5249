// The loaded arena: its object tree, start points and pick-up items, the
// reading of its ground file's own chunks, and its drawing and release.
#pragma once
#include "platform/system/types.h"

class CChunk;
struct OBJECT_PACKAGE;
struct POINT_DUMMY;

// Ground file chunks after the geometry.
constexpr DWORD CHUNK_GROUND_BACKGROUND = 0x1004;  // 4100
constexpr DWORD CHUNK_GROUND_PROPERTY = 0x1006;    // 4102

// The ground's object tree (node 0 the root; new[]) and its package count.
extern OBJECT_PACKAGE* aGObject;
extern DWORD dwGObjectCount;
// The start points: the ground dummies named "start point..." or
// "start_point..." in dummy order (the array is new[]; the dummies belong to
// GroundPointDummyList).
extern POINT_DUMMY** apChrStartPoint;
extern DWORD dwChrStartPointCount;
// Item packages loaded into aItemObject.
extern DWORD dwItemCount;
// Ground objects drawn by the last ShowGround.
extern DWORD dwShowGroundObjectCount;

// Package slots of ShowGround's breadth-first walk; a visible part of the
// tree wider than this is drawn only as far as the queue holds.
constexpr int SHOW_GROUND_QUEUE = 5000;

// Sets the property defaults (no camera motion, fog off, fog mode and colour
// 0, view distance 1000); then reads one property chunk (4102): a NUL-ended
// name, a u32 value size and the value. A known name (matched by its
// beginning, ignoring case) sets its value; any other is skipped. A chunk
// cut short or a size beyond the chunk drops the property: 0; else 1.
void SetGroundPropertyDefaults();
int ReadGroundProperty(CChunk* chunk);
// Collects the start points from GroundPointDummyList into apChrStartPoint.
void CollectStartPoints();
// Loads the item package of every item dummy into aItemObject, at most
// MAX_ITEM_OBJECT (further dummies are refused with a log line); the count.
DWORD LoadGroundItems();
// The file name an item dummy names ("item_armor2" -> "armor.pak"); false
// for a name that is not an item dummy, for a random item and for a name
// without a kind.
bool GetItemFileName(const char* dummyName, char* out, int size);

// Draws the visible part of the ground's tree.
void ShowGround();
// Releases items, BSP, tree, lights, waypoint graph, start points and dummies.
void ReleaseGround();
