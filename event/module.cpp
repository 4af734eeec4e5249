// The module's entry point: when the game program loads the library, the
// process services start and the library initialises itself once.
#include "event/exports.h"
#include "tavrix/tavrix.h"
#include "tesk/strov_heap.h"
#include "tesk/tstring.h"

namespace {

struct CEventEntryPoint {
  CEventEntryPoint() {
    static bool once = false;
    if (once) return;
    once = true;
    AEX_Initialize(nullptr);
    EVT_Initialize();
  }
};

// Declared after the Tesk headers, so their heaps exist before it runs.
CEventEntryPoint s_EntryPoint;

}  // namespace
