// The transport's millisecond clock. It starts near 0 when the library
// loads and only moves when Update (or GetRealTime) is called.
#pragma once

#include <cstdint>

class CNetTime {
 public:
  using TimerProc = int (*)();

  static int Init();
  static int Update();
  static int GetTime() { return m_time; }
  static int GetRealTime();
  static int GetFrameTime() { return m_frame_time; }
  static int GetHardwareTimerClock();
  static int GetMMTimerClock();

  static int m_time;
  static int m_last_time;
  static int m_frame_time;
  static TimerProc m_timer_proc;
  static double m_msec_per_tick;
  static std::int64_t m_HT_last_time;
  static std::int64_t m_HT_cur_time;
  static std::uint32_t m_MM_start_time;
};
