/*
 * Keeps one global list of deferred primitives sorted by depth, and frees each element together
 * with the heap data its type says it owns.
 */
#include "Engine/sprite/alphastack.h"

#include "Engine/anim2d/anim2d.h"
#include "Engine/object/object.h"
#include "Engine/render/v3dvertex.h"

_ALPHA_STACK* NewAlphaStack(float depth, STACK_TYPE type, std::uintptr_t a, std::uintptr_t b, std::uintptr_t c,
                            std::uintptr_t d, std::uintptr_t e) {
  _ALPHA_STACK* n = new _ALPHA_STACK{};
  n->depth = depth;
  n->type = type;
  n->a = a, n->b = b, n->c = c, n->d = d, n->e = e;
  // Walking the links instead of the elements makes insertion at the head no special case. Adding
  // 5 to 9, 5, 2 puts it between the old 5 and the 2.
  _ALPHA_STACK** link = &pAlphaStack;
  while (*link && (*link)->depth >= depth) link = &(*link)->next;
  n->next = *link;
  *link = n;
  return n;
}

void FreeAlphaStackElementData(_ALPHA_STACK* n) {
  switch (n->type) {
    case 0x1001:
      delete reinterpret_cast<D3DMATRIX*>(n->a);
      // The polygon forgets the element it was queued as.
      if (POLYGON* p = reinterpret_cast<POLYGON*>(n->b); p && p->backRef == n) p->backRef = nullptr;
      break;
    case 0x2001:
      delete[] reinterpret_cast<V3DTLVERTEX*>(n->c);
      break;
    case 0x2002:
      delete[] reinterpret_cast<V3DVERTEX*>(n->c);
      break;
    case 0x2004:
      delete reinterpret_cast<__2DTEXTURE*>(n->a);
      break;
    default:
      break;
  }
  // Cleared so that a second call for this element does not delete the same data again.
  n->a = n->c = 0;
}

void DeleteAlphaStack() {
  while (pAlphaStack) {
    _ALPHA_STACK* n = pAlphaStack;
    pAlphaStack = n->next;
    FreeAlphaStackElementData(n);
    delete n;
  }
}
