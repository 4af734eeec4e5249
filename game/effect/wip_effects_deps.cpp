// Weak versions of the calls declared in wip_effects_deps.h. The material
// and respawn calls do their whole work here, so the scripts that use them
// can be seen working; the camera calls change nothing.
#include "game/effect/wip_effects_deps.h"

#include "Engine/material/material.h"
#include "Engine/object/object.h"
#include "game/world/character.h"

#define QUARN_WIP __attribute__((weak))

namespace {
template <class F>
void ForEachCharacterObject(CHARACTER* c, F f) {
  if (!c || !c->objects) return;
  for (WORD i = 0; i < c->objectCount; ++i)
    if (c->objects[i] && c->objects[i]->objects) f(c->objects[i]->objects);
}
}  // namespace

QUARN_WIP void EnterMouseCursorMode() {}
QUARN_WIP void GetAngleFromMouseMovement(int, int, int*, int*) {}
QUARN_WIP void SetCameraToCharacterPosition(CHARACTER*, int, int, float, float, float) {}
QUARN_WIP void SetCharacterMaterialColor(CHARACTER* c, float r, float g, float b) {
  ForEachCharacterObject(c, [&](OBJECT* o) { SetObjectMaterialColor(o, r, g, b); });
}
QUARN_WIP void SetCharacterMaterialAlpha(CHARACTER* c, float alpha) {
  ForEachCharacterObject(c, [&](OBJECT* o) { SetObjectMaterialAlpha(o, alpha); });
}
QUARN_WIP void SetCharacterMaterialAlphaAnimMode(CHARACTER* c, bool on) {
  ForEachCharacterObject(c, [&](OBJECT* o) { SetObjectMaterialAlphaAnimMode(o, on); });
}
QUARN_WIP void RespawnObject(OBJECT_PACKAGE* package) {
  if (package && package->objects) ObjectAppear(package->objects);
}
