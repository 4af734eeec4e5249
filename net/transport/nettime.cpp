/*
 * Keeps one process-wide millisecond clock in static fields. Init chooses the time source and
 * stores it as a function pointer; Update calls it and saves the result, so readers of GetTime see
 * the same value until the next update.
 */
#include "net/transport/nettime.h"

#include "platform/system/clock.h"

int CNetTime::m_time = 0;
int CNetTime::m_last_time = 0;
int CNetTime::m_frame_time = 0;
CNetTime::TimerProc CNetTime::m_timer_proc = nullptr;
double CNetTime::m_msec_per_tick = 0.0;
std::int64_t CNetTime::m_HT_last_time = 0;
std::int64_t CNetTime::m_HT_cur_time = 0;
std::uint32_t CNetTime::m_MM_start_time = 0;

int CNetTime::Init() {
  m_time = m_last_time = m_frame_time = 0;
  m_timer_proc = nullptr;
  m_msec_per_tick = 0.0;
  m_HT_last_time = m_HT_cur_time = 0;
  m_MM_start_time = 0;
  std::uint32_t frequency = static_cast<std::uint32_t>(plat::QueryPerformanceFrequency());
  // A reported frequency of 0 means there is no performance counter, and the millisecond timer
  // takes over with one tick per millisecond.
  if (frequency != 0) {
    m_timer_proc = &GetHardwareTimerClock;
    m_HT_last_time = plat::QueryPerformanceCounter();
    m_msec_per_tick = 1000.0 / frequency;
  } else {
    m_timer_proc = &GetMMTimerClock;
    m_MM_start_time = plat::TimeGetTime();
    m_msec_per_tick = 1.0;
  }
  return 1;
}

int CNetTime::Update() {
  // Makes the clock usable even when Update runs before Init.
  if (!m_timer_proc) Init();
  m_last_time = m_time;
  m_time = m_timer_proc();
  m_frame_time = m_time - m_last_time;
  return 1;
}

int CNetTime::GetRealTime() {
  Update();
  return GetTime();
}

int CNetTime::GetHardwareTimerClock() {
  std::int64_t now = plat::QueryPerformanceCounter();
  std::uint32_t nowLow = static_cast<std::uint32_t>(now);
  std::uint32_t lastLow = static_cast<std::uint32_t>(m_HT_last_time);
  std::uint32_t ticks = nowLow - lastLow;
  if (nowLow < lastLow) ticks -= 1;
  double elapsed = ticks * m_msec_per_tick;
  if (elapsed >= 2000.0) {
    // Re-base every 2 s so that the 32-bit tick difference never overflows.
    m_HT_cur_time += static_cast<std::int64_t>(elapsed);
    m_HT_last_time = now;
    elapsed = 0.0;
  }
  return static_cast<int>(m_HT_cur_time + static_cast<std::int64_t>(elapsed));
}

// The unsigned difference stays right when the 32-bit timer wraps: from 0xFFFFFF00 to 0x100 it
// gives 512 ms.
int CNetTime::GetMMTimerClock() { return static_cast<int>(plat::TimeGetTime() - m_MM_start_time); }
