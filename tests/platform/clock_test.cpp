/*
 * Checks the 32-bit millisecond timer and the 10 MHz counter, first against a real sleep with some
 * slack, then on a fake clock moved by hand.
 */
#include "platform/system/clock.h"

#include <gtest/gtest.h>

TEST(Clock, RealClockMovesForward) {
  std::uint32_t a = plat::TimeGetTime();
  std::int64_t c = plat::QueryPerformanceCounter();
  plat::SleepMs(20);
  EXPECT_GE(static_cast<std::uint32_t>(plat::TimeGetTime() - a), 15u);
  std::int64_t dc = plat::QueryPerformanceCounter() - c;
  EXPECT_GE(dc, 150000);  // at least 15 ms of 10 MHz counts
  EXPECT_EQ(plat::QueryPerformanceFrequency(), 10000000);
}

TEST(Clock, FakeClockWrapsLikeTheTimer) {
  plat::FakeClock fake(0xFFFFFFF0u);
  plat::ScopedClock use(&fake);
  std::uint32_t start = plat::TimeGetTime();
  std::int64_t c0 = plat::QueryPerformanceCounter();
  fake.Advance(0x20);
  // 0xFFFFFFF0 plus 0x20 is 0x100000010, of which 32 bits keep 0x10.
  EXPECT_EQ(plat::TimeGetTime(), 0x10u);
  // Differences survive the wrap.
  EXPECT_EQ(static_cast<std::uint32_t>(plat::TimeGetTime() - start), 0x20u);
  // A millisecond is 10000 counts, and the counter does not wrap here.
  EXPECT_EQ(plat::QueryPerformanceCounter() - c0, 0x20 * 10000);
}
