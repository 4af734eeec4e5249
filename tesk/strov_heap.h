// Start-up counter of heap "Strov", where the Strov engine's allocators take
// their frames. The first user creates it; the heap goes with the manager.
#pragma once

#include "tesk/memmgr.h"

namespace tesk {

inline constexpr DWORD TESK_STROV_HEAP_SIZE = 0x80000;

struct CStrovHeapInit {
  CStrovHeapInit();
  ~CStrovHeapInit();
};
static CStrovHeapInit s_TeskStrovHeapInit;

}  // namespace tesk
