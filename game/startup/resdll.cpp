/*
 * Keeps one library handle for the whole program and reads message strings from it by number;
 * lookups fail quietly while nothing is loaded.
 */
#include "game/startup/resdll.h"

#include "Engine/log/tolvlog.h"
#include "platform/system/dynlib.h"
#include "platform/system/stringtable.h"

namespace {
plat::CDynLib g_ResDLL;
}

void InitResDLL(const char* folder) {
  if (!g_ResDLL.Load("Res.dll", folder ? folder : ""))
    TolvLog.WriteLog("fail to load resource library : %s\r\n", "Res.dll");
}

void ReleaseResDLL() { g_ResDLL.Unload(); }

bool IsResDLLLoaded() { return g_ResDLL.IsLoaded(); }

bool Res_LoadString(int id, char* buffer, int size) {
  if (!g_ResDLL.IsLoaded() || !buffer || size <= 0 || id < 0) return false;
  // A length of 0 counts as no text.
  return plat::LoadStringA(g_ResDLL, static_cast<unsigned>(id), buffer, size) > 0;
}
