#include "Engine/sprite/alphastack.h"

#include "Engine/render/v3dvertex.h"

_ALPHA_STACK* NewAlphaStack(float depth, STACK_TYPE type, std::uintptr_t a, std::uintptr_t b, std::uintptr_t c,
                            std::uintptr_t d, std::uintptr_t e) {
  _ALPHA_STACK* n = new _ALPHA_STACK{};
  n->depth = depth;
  n->type = type;
  n->a = a, n->b = b, n->c = c, n->d = d, n->e = e;
  _ALPHA_STACK** link = &pAlphaStack;
  while (*link && (*link)->depth >= depth) link = &(*link)->next;
  n->next = *link;
  *link = n;
  return n;
}

void DeleteAlphaStack() {
  while (pAlphaStack) {
    _ALPHA_STACK* n = pAlphaStack;
    pAlphaStack = n->next;
    if (n->type == 0x2001) delete[] reinterpret_cast<V3DTLVERTEX*>(n->c);
    if (n->type == 0x2002) delete[] reinterpret_cast<V3DVERTEX*>(n->c);
    delete n;
  }
}
