// The library's entry points: initialisation and release, the per-frame
// update, and starting, stopping and inspecting scripts by path.
#include "event/library.h"

#include <cstdarg>
#include <cstdio>
#include <set>

#include "event/compiler.h"
#include "event/dictionary.h"
#include "event/exports.h"
#include "event/fsm.h"
#include "event/message.h"
#include "event/registry.h"
#include "event/scheduler.h"

namespace {
// The scripts that EVT_ExecuteScript has started. The global dictionary maps a path to a pointer,
// and this set tells whether that pointer is really a script.
std::set<const CEventFSM*>& StartedScripts() {
  static std::set<const CEventFSM*> scripts;
  return scripts;
}
int g_nErrorCode = 0;
char g_szLastError[4096];
}  // namespace

CEventScheduler& EventGlobalScheduler() {
  static CEventScheduler scheduler;
  return scheduler;
}

// The cast alone proves nothing about the entry, so the pointer is only compared with the set's
// members here and is not used as a script before that test succeeds.
CEventFSM* FindScriptByPath(const char* path) {
  if (!path) return nullptr;
  auto* script = reinterpret_cast<CEventFSM*>(EventGlobalDictionary().Lookup(path));
  return script && StartedScripts().count(script) ? script : nullptr;
}

// The built-ins are registered last, once the dictionary, registry, scheduler and set of started
// scripts have been reset.
EVT_API void EVT_Initialize() {
  EVT_InitDictionary();
  EventRegistry().ForgetAll();
  EventGlobalScheduler().Clear();
  StartedScripts().clear();
  RegisterAllBuiltins();
}

EVT_API void EVT_Release() {
  EventGlobalScheduler().Release();
  ReleaseSourceBuffer();
  EventRegistry().DeleteAll();
  StartedScripts().clear();
}

EVT_API void EVT_Update(bool group) { EventGlobalScheduler().Update(group ? 1 : 0); }

// Executing a path again replaces its script. The old one is stopped before the new source is
// compiled, so if compilation fails the old script has still been told to stop and the path has no
// entry.
EVT_API void EVT_ExecuteScript(const char* path) {
  if (!path) {
    EventMessage("invalid param");
    return;
  }
  if (FindScriptByPath(path)) {
    EVT_TerminateScript(path);
  } else if (EVT_SearchDictionary(path)) {
    // The name belongs to a built-in or an AI machine; a script stored over
    // it would be taken for that object.
    EventMessage("invalid param");
    return;
  }
  CEventFSM* script = CompileFile(path);
  if (!script) return;
  // FindScriptByPath needs both the dictionary entry and the set entry. Both are made before
  // Start, so the script can already be found by its path while it starts.
  EVT_UpdateDictionary(path, script);
  StartedScripts().insert(script);
  EventMessage("execute script '%s'...", path);
  script->Start(&EventGlobalScheduler(), 0.0f, 0.0f);
}

EVT_API void EVT_TerminateScript(const char* path) {
  if (!path) {
    EventMessage("invalid param");
    return;
  }
  CEventFSM* script = FindScriptByPath(path);
  if (!script) return;
  EventMessage("terminate script '%s'...", path);
  script->RequestStop();
  // Erasing the name frees the path at once: from here on lookups by path find no script, and the
  // path can be executed anew.
  EVT_EraseDictionary(path);
}

EVT_API void EVT_ResetScript(const char* path) {
  if (!path) {
    EventMessage("invalid param");
    return;
  }
  CEventFSM* script = FindScriptByPath(path);
  if (!script) {
    EventMessage("script of '%s' not found", path);
    return;
  }
  EventMessage("reset script '%s' of '%s'...", script->GetName(), path);
  // A script that stopped itself has no scheduler to restart on: it starts
  // again on the global one.
  if (script->GetScheduler())
    script->Restart();
  else
    script->Start(&EventGlobalScheduler(), 0.0f, 0.0f);
}

EVT_API void EVT_GetScriptState(const char* path) {
  if (!path) {
    EventMessage("invalid param");
    return;
  }
  CEventFSM* script = FindScriptByPath(path);
  if (!script) {
    EventMessage("FSM not found");
    return;
  }
  // A stopped script's last state is shown as the previous one. If it went from A to B, it prints
  // A and B while running, but B and TERMINATED afterwards.
  if (script->IsRunning()) {
    if (script->GetPreviousState()) EventMessage("prev state : %s", script->GetPreviousState()->GetName());
    if (script->GetCurrentState()) EventMessage("cur state : %s", script->GetCurrentState()->GetName());
  } else {
    if (script->GetCurrentState()) EventMessage("prev state : %s", script->GetCurrentState()->GetName());
    EventMessage("cur state : TERMINATED");
  }
}

EVT_API int EVT_SetErrorCode(int code) {
  g_nErrorCode = code;
  return code;
}

EVT_API int EVT_GetErrorCode() { return g_nErrorCode; }

EVT_API void EVT_Error(const char* format, ...) {
  if (!format) format = "";
  va_list args;
  va_start(args, format);
  // Text beyond 4095 characters is cut. The buffer keeps the message until the next EVT_Error
  // overwrites it, and EVT_GetLastError hands out this same buffer, not a copy.
  std::vsnprintf(g_szLastError, sizeof g_szLastError, format, args);
  va_end(args);
  EventMessage("%s", g_szLastError);
}

EVT_API const char* EVT_GetLastError() { return g_szLastError; }

EVT_API void EVT_ScreenMsg(const char* format, ...) {
  if (!format) format = "";
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The finished line is passed through "%s", so a percent sign in it is not formatted a second
  // time. EVT_GetLastError is not affected.
  EventMessage("%s", line);
}
