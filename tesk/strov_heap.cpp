/*
 * Counts the units that use heap "Strov" and creates it for the first one.
 */
#include "tesk/strov_heap.h"

namespace tesk {
namespace {
int g_nStrovUsers = 0;
}

CStrovHeapInit::CStrovHeapInit() {
  if (g_nStrovUsers++ == 0) MemMgr().CreateHeap("Strov", TESK_STROV_HEAP_SIZE);
}

CStrovHeapInit::~CStrovHeapInit() { --g_nStrovUsers; }

}  // namespace tesk
