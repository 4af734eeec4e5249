// The ground's waypoint graph: its dummy and link lists, the path pool, the
// graph walk, the cheapest-path search and the dummies assigned to the
// ground's BSP. Main thread only; walks and searches keep their marks and
// lists in global state and must not be nested.
#pragma once
#include "Engine/waypoint/pointdummy.h"

struct OBJECT;
template <class T>
class CList;

// The ground's dummies in file order.
extern CList<POINT_DUMMY*> GroundPointDummyList;

constexpr int PDUMMY_PATH_POOL = 64;
constexpr int PDUMMY_OPEN_LIST = 256;

// Start of a ground load: empties the link list, clears the root and the
// dummy array, refills the path pool.
void InitPDummyGraph();
// Scene release: frees the dummy array, deletes every link, empties the list.
void ReleasePDummyGraph();
// Appends the link to its from-dummy's links and puts it at the head of the
// link list (which then owns it). 0 when it has no from-dummy or the dummy's
// links are full; the link is then not taken.
int AddPDummyLink(PDUMMY_LINK* link);
// Removes the link from its from-dummy's links (the link list is untouched).
void RemovePDummyLink(PDUMMY_LINK* link);
// The array of all ground dummies in list order, built after loading.
void InitPDummyArray();
void ReleasePDummyArray();
POINT_DUMMY** GetPDummyArray(DWORD* count);
// Assigns the dummies reachable from the root to the ground BSP's nodes.
void InitPDummyBSP();
// Path pool of 64 records: New pops one (null when all are lent), Release
// gives it back.
void InitPDummyPath();
PDUMMY_PATH* NewPDummyPathObj();
void ReleasePDummyPathObj(PDUMMY_PATH* path);
// The first ground dummy in list order with that id, or null.
POINT_DUMMY* FindPointDummyByID(unsigned long id);
// The first dummy of the object's list (the ground's for a null object)
// whose name equals name ignoring case, or null.
POINT_DUMMY* FindPointDummyByName(OBJECT* obj, const char* name);
// Depth-first walk from start (the root when null; nothing without one):
// callback answers 0 to stop everything, 2 to skip the dummy's links.
void TraversePDummyGraph(POINT_DUMMY* start, int (*callback)(POINT_DUMMY*, unsigned long), unsigned long user);
// The cheapest chain of links from from to to (a pool record the caller
// gives back), or null when there is none or the pool is empty.
PDUMMY_PATH* FindShortestPath(POINT_DUMMY* from, POINT_DUMMY* to);
// The dummy of the ground BSP leaf below the position (a line 100 down,
// mask 0x1000), or null.
POINT_DUMMY* FindVisiblePDummy(__3DCOORD* position);
