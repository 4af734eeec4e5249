/*
 * Reads time from the installed IClock, or from CLOCK_MONOTONIC, which wall-clock changes do not
 * move. The pointer is not owned, so a clock must outlive its installation.
 */
#include "platform/system/clock.h"

#include <atomic>
#include <ctime>
#include <thread>

namespace plat {
namespace {

std::atomic<IClock*> g_clock{nullptr};

std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

void SetClockSource(IClock* clock) { g_clock.store(clock); }

std::uint32_t TimeGetTime() {
  if (IClock* c = g_clock.load()) return c->Milliseconds();
  // Truncation to 32 bits is the wrap the game expects.
  return static_cast<std::uint32_t>(MonotonicNs() / 1000000LL);
}

// Nanoseconds become 100 ns ticks to match the fixed frequency: 1,000,000 ns gives 10,000.
std::int64_t QueryPerformanceCounter() {
  if (IClock* c = g_clock.load()) return c->Counter();
  return MonotonicNs() / 100;
}

std::int64_t QueryPerformanceFrequency() { return 10000000; }

// Sleeps in real time even while a FakeClock is installed.
void SleepMs(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace plat
