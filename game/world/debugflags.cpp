/*
 * Keeps 32 switches as bits of one word, so switch 3 is mask 8. InRange guards each shift, because
 * shifting by a negative count or by 32 and more is undefined.
 */
#include "game/world/debugflags.h"

#include "gui/framework/infotables.h"
#include "platform/system/types.h"

namespace {
DWORD g_dwDebugFlags = 0;
bool InRange(int n) { return n >= 0 && n < 32; }
}  // namespace

void SetDebugFlag(int n, bool on) {
  if (!InRange(n)) return;
  if (on)
    g_dwDebugFlags |= 1u << n;
  else
    g_dwDebugFlags &= ~(1u << n);
}

bool GetDebugFlag(int n) { return InRange(n) && (g_dwDebugFlags & (1u << n)) != 0; }

void ToggleDebugFlag(int n) {
  if (InRange(n)) g_dwDebugFlags ^= 1u << n;
}

int GetNumOptions() { return GUI_GetNumAvailableOptions(); }
