#include "game/effect/scriptlist.h"

#include "Engine/handler/eventhandler.h"
#include "game/effect/eventscript.h"
#include "game/world/worldglobals.h"

namespace {

// The spectator and camera-motion handlers live in GlobalScriptList; the
// globals that name them must not outlive them.
void DeleteHandler(CEventHandler* handler) {
  if (pSpectator == handler) pSpectator = nullptr;
  if (CameraMotionHandler == handler) CameraMotionHandler = nullptr;
  delete handler;
}

}  // namespace

CEventScript* AddGlobalEventScript(DWORD id) {
  CEventScript* script = GetEventScript(static_cast<int>(id));
  if (script) GlobalScriptList.AddTail(script);
  return script;
}

int DestroyEventScript(CList<CEventHandler*>* list, CEventHandler* handler) {
  if (!handler) return 0;
  // The handler goes in every case: one that is no longer in the list has
  // no other holder that would delete it.
  const int index = list ? list->Find(handler) : -1;
  handler->Finish();
  if (index >= 0) list->RemoveNode(list->GetAt(index));
  DeleteHandler(handler);
  return index >= 0 ? 1 : 0;
}

int DestroyAllEventScript() {
  // Each node goes before its handler is deleted, so the list never holds
  // a deleted handler while a destructor runs.
  GlobalScriptList.Begin();
  while (auto* node = GlobalScriptList.NextNode()) {
    CEventHandler* handler = node->value;
    GlobalScriptList.RemoveNode(node);
    DeleteHandler(handler);
  }
  return 1;
}
