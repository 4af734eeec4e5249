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
// Marks the handler finished, removes its node from the list when it is
// there and deletes it in every case: 1 when it was found in the list, else
// 0 (null deletes nothing). pSpectator and CameraMotionHandler are cleared
// when they name the deleted handler.
int DestroyEventScript(CList<CEventHandler*>* list, CEventHandler* handler);
// Deletes every handler of GlobalScriptList and empties it (clearing
// pSpectator and CameraMotionHandler when they name one). Returns 1.
int DestroyAllEventScript();
