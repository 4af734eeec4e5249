// Load of the GUI library: on its first load it prepares the process log
// library's debug-symbol support (the result does not matter to the GUI).
#include "tavrix/tavrix.h"

namespace {

bool g_bLoaded = false;

__attribute__((constructor)) void GuiLibraryLoad() {
  if (g_bLoaded) return;
  g_bLoaded = true;
  AEX_Initialize(nullptr);
}

}  // namespace
