// The event library's speed: compiling a 2,000-line script, one scheduler
// pass over 1,000 running processes (and over 1,000 running scripts), and a
// loop of 1,000,000 iterations in the event language beside the same loop in
// Lua 5.4, in the same run.
//
// The event language has no variables and no arithmetic: its loop is a
// state whose UPDATE list runs once per scheduler pass. Each iteration there
// is one pass of the global scheduler (script, own scheduler, state), a
// condition with a built-in call, two comparisons and an "and", and a
// command started and executed. The Lua loop does the same work per
// iteration: a C function call for the timer, the same comparisons, and a C
// function call for the command. Both host functions do the same work: the
// timer is found with one search of an ordered map by a name that is not
// copied (ours makes the key of a literal name once; Lua's strings are
// interned), and the command counts.
//
// Every benchmark runs in 9 interleaved repetitions; the loops' medians of
// processor time (the measuring thread's) are printed side by side at the
// end with their ratio, whose goal is 1.2 or less.
#include <benchmark/benchmark.h>
#include <lua5.4/lua.hpp>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/interleaved.h"

#include "event/compiler.h"
#include "event/exports.h"
#include "event/fsm.h"
#include "event/library.h"
#include "event/services.h"

namespace {

long long g_nCount = 0;
bool g_failed = false;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Processor time of each loop run, in ms, for the summary.
std::vector<double> g_OurLoops;
std::vector<double> g_LuaLoops;

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// count(): the command the loops call.
class CCount : public CEventCommand {
 public:
  CCount() : CEventCommand("count") {}
  void Execute() override { ++g_nCount; }
};

// A process that does nothing but stay alive.
class CIdle : public CEventProcess {
 public:
  CIdle() : CEventProcess("idle") {}
  bool Update(DWORD) override { return false; }
};

const char* kHead = "NAME bench\nTYPE objective\nDESC \"bench\"\nSTART s0\n";

std::string TwoThousandLines() {
  std::string text = kHead;
  int lines = 4;
  for (int s = 0; lines < 2000; ++s) {
    text += "STATE s" + std::to_string(s) + "\n";
    text += "  ENTER debugmsg(\"entering\") set_timer(\"t" + std::to_string(s) + "\", 2.5)\n";
    text += "  LEAVE debugmsg(\"leaving\")\n";
    text += "  UPDATE\n";
    text += "    if (get_timer(\"t" + std::to_string(s) + "\") < 0.0 and percent(50)) {\n";
    text += "      goto s" + std::to_string(s + 1) + "\n";
    text += "    } else if (random_float(1.0, 2.0) >= 1.5 or \"a\" = \"b\") {\n";
    text += "      global delayed 0.5, during 1.0, debugmsg(\"later\")\n";
    text += "    }\n";
    lines += 9;
  }
  return text;
}

void BM_Compile2000Lines(benchmark::State& state) {
  std::string text = TwoThousandLines();
  for (auto _ : state) {
    state.PauseTiming();
    EVT_Initialize();
    state.ResumeTiming();
    CEventFSM* fsm = CompileText(text.c_str());
    if (!fsm) state.SkipWithError("the script did not compile");
    benchmark::DoNotOptimize(fsm);
    state.PauseTiming();
    EVT_Release();
    state.ResumeTiming();
  }
  state.counters["lines"] = 2000;
}
BENCHMARK(BM_Compile2000Lines)->Unit(benchmark::kMillisecond);

void BM_SchedulerPass1000Processes(benchmark::State& state) {
  dwV3DCurrentFrameTick = 1000;
  CEventScheduler scheduler;
  std::vector<CIdle> processes(1000);
  for (CIdle& p : processes) p.Start(&scheduler, 0.0f, 0.0f);
  for (auto _ : state) {
    dwV3DCurrentFrameTick += 1;
    scheduler.Update(0);
  }
  scheduler.Clear();
}
BENCHMARK(BM_SchedulerPass1000Processes)->Unit(benchmark::kMicrosecond);

void BM_SchedulerPass1000Scripts(benchmark::State& state) {
  EVT_Initialize();
  dwV3DCurrentFrameTick = 1000;
  std::string text = std::string(kHead) +
                     "STATE s0 ENTER set_timer(\"t\", 100.0) LEAVE UPDATE if (get_timer(\"t\") < 0.0) terminate()\n";
  for (int i = 0; i < 1000; ++i) CompileText(text.c_str())->Start(&EventGlobalScheduler(), 0.0f, 0.0f);
  EVT_Update(false);
  dwV3DCurrentFrameTick += 20;  // every start state is entered and running
  for (auto _ : state) {
    dwV3DCurrentFrameTick += 1;
    EVT_Update(false);
  }
  EVT_Release();
}
BENCHMARK(BM_SchedulerPass1000Scripts)->Unit(benchmark::kMicrosecond);

constexpr int kLoop = 1000000;

void BM_LoopEventLanguage(benchmark::State& state) {
  EVT_Initialize();
  RegisterBuiltinClass<CCount>(EVT_FLAG_COMMAND);
  std::string text = std::string(kHead) +
                     "STATE s0 ENTER set_timer(\"t\", 100000.0) LEAVE\n"
                     "  UPDATE if (get_timer(\"t\") > 0.0 and true = 1 < 2) global count()\n";
  dwV3DCurrentFrameTick = 1000;
  CEventFSM* fsm = CompileText(text.c_str());
  fsm->Start(&EventGlobalScheduler(), 0.0f, 0.0f);
  EVT_Update(false);
  dwV3DCurrentFrameTick += 20;
  for (auto _ : state) {
    g_nCount = 0;
    double cpu = ThreadCpuMs();
    for (int i = 0; i < kLoop; ++i) {
      dwV3DCurrentFrameTick += 1;
      EVT_Update(false);
    }
    g_OurLoops.push_back(ThreadCpuMs() - cpu);
    if (g_nCount != kLoop) {
      g_failed = true;
      state.SkipWithError("the loop did not run every iteration");
    }
  }
  EVT_Release();
}
BENCHMARK(BM_LoopEventLanguage)->Unit(benchmark::kMillisecond);

// The Lua side: get_timer reads a named timer from a table of the host, and
// count is the host's command.
std::map<std::string, float, std::less<>> g_Timers;
float g_fNow = 1.0f;

int LuaGetTimer(lua_State* L) {
  std::size_t n = 0;
  const char* name = luaL_checklstring(L, 1, &n);
  auto it = g_Timers.find(std::string_view(name, n));
  lua_pushnumber(L, it == g_Timers.end() ? 999999.0f : it->second - g_fNow);
  return 1;
}

int LuaCount(lua_State*) {
  ++g_nCount;
  return 0;
}

void BM_LoopLua(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_register(L, "get_timer", LuaGetTimer);
  lua_register(L, "count", LuaCount);
  g_Timers["timer_t"] = 100000.0f;
  const char* loop =
      "for i = 1, 1000000 do\n"
      "  if get_timer(\"timer_t\") > 0.0 and true == (1 < 2) then count() end\n"
      "end\n";
  if (luaL_loadstring(L, loop) != LUA_OK) state.SkipWithError("lua did not compile");
  int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    g_nCount = 0;
    double cpu = ThreadCpuMs();
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) state.SkipWithError(lua_tostring(L, -1));
    g_LuaLoops.push_back(ThreadCpuMs() - cpu);
    if (g_nCount != kLoop) {
      g_failed = true;
      state.SkipWithError("the loop did not run every iteration");
    }
  }
  lua_close(L);
}
BENCHMARK(BM_LoopLua)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  int rc = quarnbench::RunInterleaved(argc, argv, g_failed);
  if (!g_OurLoops.empty() && !g_LuaLoops.empty()) {
    double ours = Median(g_OurLoops);
    double lua = Median(g_LuaLoops);
    std::printf("script loop, 1M iterations, CPU median: event language %.1f ms (%zu runs), Lua 5.4 %.1f ms (%zu runs), ratio %.2f (goal <= 1.2)\n",
                ours, g_OurLoops.size(), lua, g_LuaLoops.size(), lua > 0 ? ours / lua : 0.0);
  }
  return rc;
}
