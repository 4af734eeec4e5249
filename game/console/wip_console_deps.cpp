// Minimal weak versions of what wip_console_deps.h declares: a linked
// definition of the same name takes their place.
#include "game/console/wip_console_deps.h"

#include "Engine/material/material.h"
#include "Engine/object/object.h"
#include "game/frame/frame.h"
#include "game/world/character.h"

#define QUARN_WIP __attribute__((weak))

namespace {
int g_nCursorCount = 0;
unsigned g_dwDebugFlags = 0;
}  // namespace

// Without spectator scripts, following only gives up control.
QUARN_WIP void EnterFollowingMode(CHARACTER*) { ChangeControlCharacter(nullptr); }
QUARN_WIP void EnterMouseCursorMode() {
  if (++g_nCursorCount == 1) bMouseCursor = 1;
}
QUARN_WIP void LeaveMouseCursorMode() {
  if (g_nCursorCount == 0) return;
  if (--g_nCursorCount == 0) bMouseCursor = 0;
}
QUARN_WIP void SetDebugFlag(int n, bool on) {
  if (n < 0 || n > 31) return;
  if (on)
    g_dwDebugFlags |= 1u << n;
  else
    g_dwDebugFlags &= ~(1u << n);
}
QUARN_WIP bool GetDebugFlag(int n) { return n >= 0 && n <= 31 && (g_dwDebugFlags >> n & 1u); }
QUARN_WIP void ToggleDebugFlag(int n) {
  if (n >= 0 && n <= 31) g_dwDebugFlags ^= 1u << n;
}
QUARN_WIP void SetCharacterMaterialColor(CHARACTER* c, float r, float g, float b) {
  if (!c || !c->objects) return;
  for (int i = 0; i < c->objectCount; ++i)
    if (c->objects[i] && c->objects[i]->objects) SetObjectMaterialColor(c->objects[i]->objects, r, g, b);
}
