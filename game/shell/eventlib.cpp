/*
 * Holds at most one event library at a time. Loading binds its entry points into file-level
 * pointers, the per-frame and console calls go through them, and release clears library and
 * pointers together. Before a successful load, and again after release, both forwarding calls do
 * nothing.
 */
#include "game/shell/eventlib.h"

#include <memory>

#include "Engine/log/tolvlog.h"
#include "platform/system/dynlib.h"

namespace {

// The library's entry points are C functions, bound by their plain names.
using UpdateFn = void (*)(bool);
using ExecuteFn = void (*)(const char*);
using ReleaseFn = void (*)();

std::unique_ptr<plat::CDynLib> g_library;
UpdateFn g_update = nullptr;
ExecuteFn g_execute = nullptr;

}  // namespace

int LoadEventHandler(const char* fileName) {
  TolvLog.WriteLog("Event Handlers loaded\r\n");
  ReleaseEventHandler();
  auto library = std::make_unique<plat::CDynLib>();
  if (!fileName || !library->Load(fileName)) {
    TolvLog.WriteLog("no event library (%s): the game goes on without scripts\r\n",
                     fileName ? library->LastError().c_str() : "no name");
    return 0;
  }
  g_update = library->Function<UpdateFn>("EVT_Update");
  g_execute = library->Function<ExecuteFn>("EVT_Execute");
  // Ownership moves here only once the load has succeeded; on the failure path the local pointer
  // destroys its object and no library stays set.
  g_library = std::move(library);
  return 1;
}

void UpdateEventScript(bool group) {
  if (g_library && g_update) g_update(group);
}

void ExecuteCommand(char* line) {
  if (g_library && g_execute && line) g_execute(line);
}

void ReleaseEventHandler() {
  if (!g_library) return;
  if (auto release = g_library->Function<ReleaseFn>("EVT_Release")) release();
  // EVT_Release has to run before this, while its code is still loaded; the two pointers are
  // cleared because they would now aim into unloaded code.
  g_library.reset();
  g_update = nullptr;
  g_execute = nullptr;
}
