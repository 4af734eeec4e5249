// The object tree of ground packages.
#include "Engine/collision/objecttree.h"

#include "Engine/container/list.h"
#include "Engine/object/object.h"

namespace {

OBJECT_PACKAGE* g_packageStack[BSP_OBJECT_WALK_STACK];
_AABB_BSP* g_nodeStack[BSP_OBJECT_WALK_STACK];

OBJECT_PACKAGE* Enclosing(OBJECT_PACKAGE* root, _BOUNDBOX* box) {
  if (!root) return nullptr;
  int top = 0;
  g_packageStack[top++] = root;
  OBJECT_PACKAGE* result = nullptr;
  while (top > 0) {
    OBJECT_PACKAGE* p = g_packageStack[--top];
    // A package that fails here is dropped with its whole subtree, so a child reaching outside its
    // parent's box2 can't be found where only the child holds the box.
    if (!IsInBoundBox(box, &p->box2)) continue;
    // Later pops overwrite earlier ones: if siblings A and B both hold the box, B, pushed last, is
    // popped first with its descendants, and A then replaces them.
    result = p;
    for (auto* n = p->treeChildren.GetHead(); n && top < BSP_OBJECT_WALK_STACK; n = n->next)
      if (n->value) g_packageStack[top++] = n->value;
  }
  return result;
}

}  // namespace

OBJECT_PACKAGE* GetEnclosingObject(OBJECT_PACKAGE* root, _BOUNDBOX* box) { return Enclosing(root, box); }

// box2 is rebuilt from box each time, so repeated calls do not add up: minx -2 with _41 10 gives
// 8. Rotation and scale are ignored.
int AddObjectToTree(OBJECT_PACKAGE* root, OBJECT_PACKAGE* package, D3DMATRIX* world) {
  package->transformable = 1;
  package->world = *world;
  package->box2 = package->box;
  package->box2.minx += world->_41, package->box2.maxx += world->_41;
  package->box2.miny += world->_42, package->box2.maxy += world->_42;
  package->box2.minz += world->_43, package->box2.maxz += world->_43;
  OBJECT_PACKAGE* parent = Enclosing(root, &package->box2);
  // By now the package's world and box2 have already changed, even though it is not linked.
  if (!parent) return 0;
  parent->treeChildren.AddTail(package);
  package->treeParent = parent;
  return 1;
}

int RemoveObjectFromTree(OBJECT_PACKAGE* package, int dropChildren) {
  OBJECT_PACKAGE* parent = package->treeParent;
  if (parent) {
    parent->treeChildren.Remove(package);
    if (!dropChildren) {
      // The children are appended to another list, so this walk stays valid; emptying their old
      // list has to wait until it ends.
      for (auto* n = package->treeChildren.GetHead(); n; n = n->next) {
        parent->treeChildren.AddTail(n->value);
        if (n->value) n->value->treeParent = parent;
      }
    }
  }
  package->treeChildren.RemoveAll();
  return 1;
}

DWORD GetCollisionObjectList(_AABB_BSP* root, OBJECT_PACKAGE** out, _BOUNDBOX* box, DWORD capacity) {
  if (!root) return 0;
  DWORD found = 0;
  int top = 0;
  g_nodeStack[top++] = root;
  while (top > 0) {
    _AABB_BSP* n = g_nodeStack[--top];
    // The kind is tested first because owner is an OBJECT_PACKAGE only for this kind.
    if (n->nodeKind != BSP_NODE_PACKAGE || !IsCollideBoundBox(box, &n->box)) continue;
    auto* package = static_cast<OBJECT_PACKAGE*>(n->owner);
    if (package && package->objects) {
      if (found < capacity) out[found++] = package;
      continue;
    }
    for (DWORD i = 0; i < n->count && top < BSP_OBJECT_WALK_STACK; ++i)
      if (n->children[i]) g_nodeStack[top++] = n->children[i];
  }
  return found;
}
