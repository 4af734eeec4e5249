// The world-level handler list GlobalScriptList: adding a numbered script,
// removing one handler, and clearing the list at scene release.
#pragma once
#include "Engine/container/list.h"
#include "platform/system/types.h"

class CEventHandler;
class CEventScript;

// Makes the script of that id (GetEventScript) and appends it to
// GlobalScriptList; the script, or null for an unknown id, which adds
// nothing, so the list never holds null.
CEventScript* AddGlobalEventScript(DWORD id);
// Marks the handler finished, removes its node from the list and deletes
// it: 1. When the handler is not in the list nothing happens and the
// result is 0 (whoever holds it still owns it). pSpectator and
// CameraMotionHandler are cleared when they name a deleted handler.
int DestroyEventScript(CList<CEventHandler*>* list, CEventHandler* handler);
// Deletes every handler of GlobalScriptList and empties it (clearing
// pSpectator and CameraMotionHandler when they name one). Returns 1.
int DestroyAllEventScript();
