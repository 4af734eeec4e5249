// Load and unload of the Network library: the clock starts and the process
// log opens when the library is loaded; every driver is freed and the log
// written out when it is unloaded.
#include "net/transport/netdriver.h"
#include "net/transport/nettime.h"
#include "tavrix/tavrix.h"

namespace {

bool g_started = false;

__attribute__((constructor)) void NetworkLibraryLoad() {
  if (g_started) return;
  g_started = true;
  CNetTime::Init();
  InitLog("net_log.txt");
  EnableLog(1);
  AEX_Initialize(nullptr);
}

__attribute__((destructor)) void NetworkLibraryUnload() {
  ReleaseSystemNetDriver();
  ReleaseLog();
}

}  // namespace
