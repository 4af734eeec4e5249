// Time sources: a millisecond timer that wraps at 2^32 like the game's
// multimedia timer, and a 10 MHz performance counter. Tests install a
// FakeClock to drive both by hand.
#pragma once
#include <cstdint>

namespace plat {

// Milliseconds since an arbitrary start, unsigned 32-bit (wraps).
std::uint32_t TimeGetTime();
// Ticks of the performance counter; QueryPerformanceFrequency() per second.
std::int64_t QueryPerformanceCounter();
std::int64_t QueryPerformanceFrequency();  // always 10,000,000
// Sleep the calling thread.
void SleepMs(std::uint32_t ms);

// A clock source. The real one reads CLOCK_MONOTONIC.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual std::uint32_t Milliseconds() = 0;
  virtual std::int64_t Counter() = 0;
};

// A clock that only moves when told to. Its counter follows the
// millisecond value (10,000 counts per ms) plus any extra counts added.
class FakeClock : public IClock {
 public:
  explicit FakeClock(std::uint32_t startMs = 0) : m_ms(startMs) {}
  std::uint32_t Milliseconds() override { return m_ms; }
  std::int64_t Counter() override { return m_counterBase + static_cast<std::int64_t>(m_elapsed) * 10000; }
  void Set(std::uint32_t ms) { m_elapsed += static_cast<std::uint32_t>(ms - m_ms); m_ms = ms; }
  void Advance(std::uint32_t ms) { m_ms += ms; m_elapsed += ms; }
  void AdvanceCounter(std::int64_t counts) { m_counterBase += counts; }

 private:
  std::uint32_t m_ms;
  std::uint64_t m_elapsed = 0;
  std::int64_t m_counterBase = 0;
};

// Install a clock for the whole process (nullptr restores the real one).
void SetClockSource(IClock* clock);

// Installs a clock for the lifetime of the object.
class ScopedClock {
 public:
  explicit ScopedClock(IClock* clock) { SetClockSource(clock); }
  ~ScopedClock() { SetClockSource(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace plat
