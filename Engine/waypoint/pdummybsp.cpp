// Waypoints on the ground's BSP: each leaf under a waypoint gets it, and
// every node without one gets the lowest waypoint of its siblings' subtrees.
#include "Engine/collision/collision.h"
#include "Engine/waypoint/pdummygraph.h"

namespace {

const __3DCOORD kDown = {0, -1, 0};
constexpr float kReach = 100.0f;

int AssignToLeafBelow(POINT_DUMMY* d, unsigned long) {
  float t = kReach;
  _AABB_BSP* node = GetCollideLineAABBBSP(pGroundBSP, &d->position, &kDown, kReach, &t, nullptr,
                                          COLLISION_MASK_SIGHT);
  if (node) {
    if (!node->pointDummy || t != 0)
      node->pointDummy = d;
    else if (node->pointDummy->position.y > d->position.y)
      node->pointDummy = d;
  }
  return 1;
}

void GiveAll(_AABB_BSP* node, POINT_DUMMY* d, int depth) {
  node->pointDummy = d;
  if (depth >= BSP_WALK_STACK) return;
  for (DWORD i = 0; i < node->count; ++i)
    if (node->children[i]) GiveAll(node->children[i], d, depth + 1);
}

// The node's dummy after filling its subtree. The depth guard keeps a tree
// grown at run time from running the machine stack out.
POINT_DUMMY* Fill(_AABB_BSP* node, int depth) {
  if (node->count == 0 || depth >= BSP_WALK_STACK) return node->pointDummy;
  POINT_DUMMY* lowest = nullptr;
  for (DWORD i = 0; i < node->count; ++i) {
    if (!node->children[i]) continue;
    POINT_DUMMY* d = Fill(node->children[i], depth + 1);
    if (d && (!lowest || d->position.y < lowest->position.y)) lowest = d;
  }
  node->pointDummy = lowest;
  if (lowest)
    for (DWORD i = 0; i < node->count; ++i)
      if (node->children[i] && !node->children[i]->pointDummy) GiveAll(node->children[i], lowest, depth + 1);
  return lowest;
}

}  // namespace

void InitPDummyBSP() {
  if (!pGroundBSP) return;
  TraversePDummyGraph(nullptr, AssignToLeafBelow, 0);
  pGroundBSP->pointDummy = GetRootPDummy();
  Fill(pGroundBSP, 0);
}

POINT_DUMMY* FindVisiblePDummy(__3DCOORD* position) {
  float t = kReach;
  _AABB_BSP* node = GetCollideLineAABBBSP(pGroundBSP, position, &kDown, kReach, &t, nullptr, COLLISION_MASK_SIGHT);
  return node ? node->pointDummy : nullptr;
}
