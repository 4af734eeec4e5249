// Leaves added and removed at run time, and the two plain tree walks.
#include <cstring>

#include "Engine/collision/aabbbsp.h"

namespace {
// The walks' stacks (static: the walks allocate nothing).
_AABB_BSP* g_enclosingStack[BSP_WALK_STACK];
_AABB_BSP* g_traverseStack[BSP_WALK_STACK];
}  // namespace

DWORD AddAABBBSPLeaf(_AABB_BSP* node, _AABB_BSP* leaf) {
  if (node->count >= node->capacity || !node->children) {
    DWORD capacity = node->capacity < 2 ? 2 : node->capacity * 2;
    auto** grown = new _AABB_BSP*[capacity]();
    if (node->children) std::memcpy(grown, node->children, sizeof(_AABB_BSP*) * node->count);
    delete[] node->children;
    node->children = grown;
    node->capacity = capacity;
  }
  node->children[node->count] = leaf;
  leaf->parent = node;
  return node->count++;
}

void DeleteAABBBSPLeaf(_AABB_BSP* node, _AABB_BSP* leaf) {
  if (!node) return;
  for (DWORD i = 0; i < node->count; ++i) {
    if (node->children[i] != leaf) continue;
    std::memmove(&node->children[i], &node->children[i + 1], sizeof(_AABB_BSP*) * (node->count - i - 1));
    --node->count;
    return;
  }
}

// The level counter is not the node's depth: it also falls for each popped
// node that fails, so of two enclosing nodes the one found later wins only
// when the counter has risen past the one recorded with the first.
_AABB_BSP* GetEnclosingAABBBSP(_AABB_BSP* root, _BOUNDBOX* box) {
  if (!root) return nullptr;
  int top = 0;
  g_enclosingStack[top++] = root;
  int level = 1, chosenLevel = 0;
  _AABB_BSP* choice = nullptr;
  while (top > 0) {
    _AABB_BSP* node = g_enclosingStack[--top];
    if (IsInBoundBox(box, &node->box) && node->count > 0) {
      if (!choice || level > chosenLevel) {
        choice = node;
        chosenLevel = level;
      }
      for (DWORD i = 0; i < node->count && top < BSP_WALK_STACK; ++i)
        if (node->children[i]) g_enclosingStack[top++] = node->children[i];
      ++level;
    } else {
      --level;
    }
  }
  return choice ? choice : root;
}

void TraverseBSPLeafNode(_AABB_BSP* root, int (*callback)(_AABB_BSP*, DWORD), DWORD user, DWORD mask) {
  if (!root) return;
  int top = 0;
  g_traverseStack[top++] = root;
  while (top > 0) {
    _AABB_BSP* node = g_traverseStack[--top];
    if (node->count > 0) {
      for (DWORD i = 0; i < node->count && top < BSP_WALK_STACK; ++i)
        if (node->children[i]) g_traverseStack[top++] = node->children[i];
      continue;
    }
    if ((node->typeBits & mask) && callback(node, user) == 0) return;
  }
}
