// Start-up counter of heap "Strov", where the Strov engine's allocators take
// their frames. The first user creates it; the heap goes with the manager.
#pragma once

#include "tesk/memmgr.h"

// Hidden in every module that carries the library, so each keeps its own
// heaps and string pool even where templates and inline code are shared.
#pragma GCC visibility push(hidden)

namespace tesk {

inline constexpr DWORD TESK_STROV_HEAP_SIZE = 0x80000;

struct CStrovHeapInit {
  CStrovHeapInit();
  ~CStrovHeapInit();
};
static CStrovHeapInit s_TeskStrovHeapInit;

}  // namespace tesk

#pragma GCC visibility pop
