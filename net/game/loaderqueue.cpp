// The loader queue: the network game queues the arena and each player's
// robot, and one loader runs per frame so the game keeps talking to its
// peers while it loads.
#include <algorithm>
#include <deque>

#include "Engine/timing/frameclock.h"
#include "net/game/gameservices.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"

namespace {
std::deque<CLoader*> g_Pending;
std::deque<CLoader*> g_Finished;
int g_nTotal = 0;

bool Erase(std::deque<CLoader*>& list, CLoader* loader) {
  auto it = std::find(list.begin(), list.end(), loader);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}
}  // namespace

void NET_InitLoader() {
  g_Pending.clear();
  g_Finished.clear();
  g_nTotal = 0;
}

void NET_AddLoader(CLoader* loader) {
  g_Pending.push_back(loader);
  ++g_nTotal;
}

void NET_RemoveLoader(CLoader* loader) {
  if (Erase(g_Pending, loader)) --g_nTotal;
  Erase(g_Finished, loader);
}

void NET_ProcessLoading() {
  if (DebugMsgShown()) DebugMsg("NumLoadingThread:%d", static_cast<int>(g_Pending.size()));
  if (g_Pending.empty()) return;
  CLoader* loader = g_Pending.front();
  g_Pending.pop_front();
  loader->Load();
  g_Finished.push_front(loader);
  SetFrameRate(30);
}

bool NET_LoadingCompleted(CLoader* loader) { return Erase(g_Finished, loader); }

int NET_GetNumLoaders() { return static_cast<int>(g_Pending.size()); }

int NET_GetTotalNumLoaders() { return g_nTotal; }

void NET_FreeLoaders() {
  for (CLoader* l : g_Pending) delete l;
  for (CLoader* l : g_Finished) delete l;
  NET_InitLoader();
}
