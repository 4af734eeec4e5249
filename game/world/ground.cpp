// The ground's globals, its drawing (a breadth-first walk of the object tree
// that leaves out what is outside the view) and its release.
#include "game/world/ground.h"

#include "Engine/camera/camera.h"
#include "Engine/collision/aabbbsp.h"
#include "Engine/collision/collision.h"
#include "Engine/container/list.h"
#include "Engine/light/light.h"
#include "Engine/log/tolvlog.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/render/renderstate.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "game/world/worldglobals.h"

OBJECT_PACKAGE* aGObject = nullptr;
DWORD dwGObjectCount = 0;
POINT_DUMMY** apChrStartPoint = nullptr;
DWORD dwChrStartPointCount = 0;
DWORD dwItemCount = 0;
DWORD dwShowGroundObjectCount = 0;

void ShowGround() {
  // Reset before the early return, so the count is 0 when no ground is loaded.
  dwShowGroundObjectCount = 0;
  if (!aGObject || dwGObjectCount == 0) return;
  // A ring of package slots: reading wraps; writing stops when every slot
  // holds a package still to be visited, so a wide tree never overwrites
  // the queue's unread part.
  static OBJECT_PACKAGE* queue[SHOW_GROUND_QUEUE];
  int read = 0, count = 0;
  queue[0] = &aGObject[0];
  count = 1;
  D3DMATRIX identity;
  InitializeMatrix(&identity);
  SetWorldMatrix(&identity);
  // True while the world matrix is a package's own, so identity is set again only when a fixed
  // package follows a transformable one.
  bool ownMatrix = false;
  while (count > 0) {
    OBJECT_PACKAGE* p = queue[read];
    read = read == SHOW_GROUND_QUEUE - 1 ? 0 : read + 1;
    --count;
    float distance = 0;
    // Children are queued only further down, so a rejected package takes its whole subtree with
    // it. A parent's box must therefore enclose its children's.
    if (!IsBoundBoxInViewFrustum(&p->box, aViewFrustum, &distance) || distance > fViewDistance) continue;
    if (p->objects) {
      ++dwShowGroundObjectCount;
      for (OBJECT* o = p->objects; o; o = o->next) o->lastDrawnTick = dwV3DCurrentFrameTick;
      if (p->transformable) {
        SetWorldMatrix(&p->world);
        ownMatrix = true;
      } else if (ownMatrix) {
        SetWorldMatrix(&identity);
        ownMatrix = false;
      }
      DrawObjectPackage(p, 0);
    }
    for (auto* n = p->treeChildren.GetHead(); n && count < SHOW_GROUND_QUEUE; n = n->next) {
      // The write place follows from read and count: with read 4998 and 5 packages waiting, the
      // next goes to slot 3.
      queue[(read + count) % SHOW_GROUND_QUEUE] = n->value;
      ++count;
    }
  }
}

void ReleaseGround() {
  TolvLog.WriteLog("Release Ground\r\n");
  for (DWORD i = 0; i < dwItemCount && i < static_cast<DWORD>(MAX_ITEM_OBJECT); ++i) {
    ReleaseObjectPackage(&aItemObject[i], 0);
    // A released slot is put back to its initial state so that the next ground can load into it.
    InitObjectPackage(&aItemObject[i]);
  }
  dwItemCount = 0;
  if (pGroundBSP) {
    // Needs the package count, so the BSP goes before dwGObjectCount is cleared.
    ReleaseBSP(dwGObjectCount, pGroundBSP);
    delete[] pGroundBSP;
    pGroundBSP = nullptr;
  }
  if (aGObject) {
    for (DWORD i = 0; i < dwGObjectCount; ++i) ReleaseObjectPackage(&aGObject[i], 0);
    delete[] aGObject;
    aGObject = nullptr;
  }
  dwGObjectCount = 0;
  ReleaseLightAll();
  ReleasePDummyGraph();
  // Only the array is freed here; its dummies belong to GroundPointDummyList and are deleted
  // through it below.
  delete[] apChrStartPoint;
  apChrStartPoint = nullptr;
  dwChrStartPointCount = 0;
  // Deletes the dummies but keeps the list nodes, so n->next stays readable until RemoveAll.
  for (auto* n = GroundPointDummyList.GetHead(); n; n = n->next) DeletePointDummy(n->value);
  GroundPointDummyList.RemoveAll();
  SetRootPDummy(nullptr);
}
