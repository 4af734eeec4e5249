// Weak minimal version of the call declared in wip_scene_deps.h.
#include "game/world/wip_scene_deps.h"

#include "Engine/handler/eventhandler.h"

__attribute__((weak)) int DestroyAllEventScript() {
  for (auto* n = GlobalScriptList.GetHead(); n; n = n->next) delete n->value;
  GlobalScriptList.RemoveAll();
  return 1;
}
