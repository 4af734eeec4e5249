/*
 * Checks the loopback driver, the process-wide driver list and the network clock. A CNetLoopDriver
 * registers its port in Init and then holds one pending datagram, which SendTo and Broadcast fill
 * and RecvFrom empties. Endpoints and the driver list are shared by the whole process, so
 * leftovers of one test would show in the next. The time test runs on a fake clock.
 */
#include "net/transport/netdriver.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/transport/netbuf.h"
#include "net/transport/nettime.h"
#include "platform/system/clock.h"
#include "tests/net/transport/nettest.h"

namespace {

using nettest::LocalAddr;

TEST(NetLoopDriver, MailboxKeepsTheLastDatagram) {
  CNetLoopDriver a(1), b(2);
  ASSERT_EQ(a.Init(), 0);
  ASSERT_EQ(b.Init(), 0);
  CNetLoopDriver dup(2);
  EXPECT_EQ(dup.Init(), -1) << "a second endpoint on a port in use";
  sockaddr_in to = LocalAddr(2);
  BYTE one[] = {1}, two[] = {2, 2};
  EXPECT_EQ(a.SendTo(1, one, &to), 0);
  EXPECT_EQ(a.SendTo(2, two, &to), 0);
  BYTE got[8];
  // On entry len is the room in the buffer, on return the size of the datagram, so it has to be
  // set again before each call.
  int len = sizeof(got);
  sockaddr_in from{};
  // A marker value, to show that RecvFrom fills in family and port but not the host.
  from.sin_addr.s_addr = 0x01020304;
  EXPECT_EQ(b.RecvFrom(&len, got, &from), 0);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(got[0], 2);
  EXPECT_EQ(from.sin_family, NET_FAMILY_LOCAL);
  EXPECT_EQ(from.sin_port, 1);
  EXPECT_EQ(from.sin_addr.s_addr, 0x01020304u) << "host field left as it was";
  len = sizeof(got);
  EXPECT_EQ(b.RecvFrom(&len, got, &from), 0);
  // An empty mailbox is no error: the call returns 0 with length 0.
  EXPECT_EQ(len, 0);
  sockaddr_in nobody = LocalAddr(99);
  EXPECT_EQ(a.SendTo(1, one, &nobody), 0) << "nobody listens: dropped without error";
}

TEST(NetLoopDriver, DatagramSizeLimits) {
  CNetLoopDriver a(1), b(2);
  ASSERT_EQ(a.Init(), 0);
  ASSERT_EQ(b.Init(), 0);
  sockaddr_in to = LocalAddr(2);
  std::vector<BYTE> big(1451, 7);
  EXPECT_EQ(a.SendTo(1451, big.data(), &to), -1);
  EXPECT_EQ(a.SendTo(1450, big.data(), &to), 0);
  std::vector<BYTE> got(1450);
  // Less room than the 1450 pending bytes. The call must fail without dropping the datagram, so
  // that a retry with enough room still gets it.
  int len = 1000;
  sockaddr_in from{};
  EXPECT_EQ(b.RecvFrom(&len, got.data(), &from), -1) << "larger than the caller's buffer";
  EXPECT_EQ(b.m_error, NET_ERR_OVERSIZE);
  EXPECT_EQ(from.sin_port, 1) << "the sender is named";
  len = 1450;
  EXPECT_EQ(b.RecvFrom(&len, got.data(), &from), 0) << "it stayed pending";
  EXPECT_EQ(len, 1450);
}

TEST(NetLoopDriver, BroadcastReachesEveryOtherEndpoint) {
  CNetLoopDriver a(1), b(2), c(3);
  ASSERT_EQ(a.Init(), 0);
  ASSERT_EQ(b.Init(), 0);
  ASSERT_EQ(c.Init(), 0);
  BYTE d[] = {9};
  sockaddr_in any = LocalAddr(0);
  EXPECT_EQ(a.Broadcast(1, d, &any), 0);
  EXPECT_TRUE(a.m_broadcast);
  // The sender is left out of its own broadcast.
  EXPECT_EQ(a.m_pending_len, 0);
  EXPECT_EQ(b.m_pending_len, 1);
  EXPECT_EQ(c.m_pending_len, 1);
  EXPECT_STREQ(a.GetAddr(), "LOCAL:1");
}

TEST(NetDriverList, MakeAndReleaseEverything) {
  // Clears drivers that an earlier test may have left, so the counts below start from 0.
  ReleaseSystemNetDriver();
  EXPECT_EQ(GetSystemNetDriver(3, 10), nullptr);
  EXPECT_EQ(GetSystemNetDriverCount(), 0);
  CNetDriver* l = GetSystemNetDriver(1, 10);
  CNetDriver* u = GetSystemNetDriver(2, 0);
  ASSERT_NE(l, nullptr);
  ASSERT_NE(u, nullptr);
  EXPECT_NE(dynamic_cast<CNetLoopDriver*>(l), nullptr);
  EXPECT_NE(dynamic_cast<CNetUDP*>(u), nullptr);
  EXPECT_EQ(GetSystemNetDriverCount(), 2);
  ASSERT_EQ(l->Init(), 0);
  EXPECT_EQ(GetLoopEndpointCount(), 1);
  // Only l was initialised, yet the count falls by 2 on release, so it follows existing drivers
  // and not calls of Init.
  int live = CNetDriver::m_init_cnt;
  EXPECT_EQ(ReleaseSystemNetDriver(), 1);
  EXPECT_EQ(GetSystemNetDriverCount(), 0);
  EXPECT_EQ(GetLoopEndpointCount(), 0);
  EXPECT_EQ(CNetDriver::m_init_cnt, live - 2);
  CNetDriver* again = GetSystemNetDriver(1, 10);
  EXPECT_EQ(again->Init(), 0) << "the port is free again";
  ReleaseSystemNetDriver();
}

TEST(NetTime, CountsWholeMillisecondsOnlyWhenUpdated) {
  plat::FakeClock clock(1000);
  plat::ScopedClock scope(&clock);
  CNetTime::Init();
  EXPECT_EQ(CNetTime::GetRealTime(), 0);
  clock.Advance(40);
  EXPECT_EQ(CNetTime::GetTime(), 0) << "no clock read without an update";
  CNetTime::Update();
  EXPECT_EQ(CNetTime::GetTime(), 40);
  EXPECT_EQ(CNetTime::GetFrameTime(), 40);
  // Far apart calls re-base once and keep counting.
  clock.Advance(5000);
  // 40 + 5000, although no Update came between: this call reads the clock itself.
  EXPECT_EQ(CNetTime::GetHardwareTimerClock(), 5040);
  clock.Advance(1999);
  EXPECT_EQ(CNetTime::GetHardwareTimerClock(), 7039);
  // 10000 counts make a millisecond. The first half must be kept, not rounded away, for the second
  // to reach 7040.
  clock.AdvanceCounter(5000);  // half a millisecond
  EXPECT_EQ(CNetTime::GetHardwareTimerClock(), 7039);
  clock.AdvanceCounter(5000);
  EXPECT_EQ(CNetTime::GetHardwareTimerClock(), 7040);
}

}  // namespace
