// A swept move touching a ground object lets its handlers react.
#include "Engine/collision/sweephandlers.h"

#include <cstdint>

#include "Engine/object/object.h"
#include "Engine/handler/eventhandler.h"

int CallCollideHandlers(_AABB_BSP* leaf, DWORD mask, void* user) {
  if (leaf->nodeKind != BSP_NODE_FILE || !leaf->owner) return 1;
  auto* object = static_cast<OBJECT*>(leaf->owner);
  // The list's own walk: a handler may remove itself while it is called.
  object->handlers.Begin();
  CObjectHandler* h = nullptr;
  while (object->handlers.Next(&h)) {
    if (!h || !h->m_bCollide) continue;
    if (h->Collide(int(mask), user, leaf->face) == 0) return 0;
  }
  return 1;
}
