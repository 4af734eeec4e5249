/*
 * Checks that nested locks are counted for the owning thread and that others can neither enter nor
 * unlock meanwhile. The owner can lock again at will, so a second thread has to probe whether the
 * mutex is free.
 */
#include "tesk/mutex.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

bool LockFromOtherThread(tesk::CMutex& m, DWORD timeout) {
  bool got = false;
  std::thread t([&] {
    got = m.Lock(timeout);
    // Must run on this thread: an unlock by a non-owner is refused, which would leave the mutex
    // held.
    if (got) m.Unlock();
  });
  t.join();
  return got;
}

TEST(CMutex, NestedLocksCountAndTheLastUnlockReleases) {
  tesk::CMutex m;
  ASSERT_TRUE(m.Lock());
  ASSERT_TRUE(m.Lock(0));
  EXPECT_EQ(m.GetRecursionCount(), 2u);
  EXPECT_EQ(m.GetOwner(), tesk::CMutex::CurrentThreadId());
  EXPECT_FALSE(LockFromOtherThread(m, 0));
  EXPECT_TRUE(m.Unlock());
  EXPECT_EQ(m.GetRecursionCount(), 1u);
  // Two locks less one unlock leave a count of 1, so others stay shut out.
  EXPECT_FALSE(LockFromOtherThread(m, 0));
  EXPECT_TRUE(m.Unlock());
  EXPECT_EQ(m.GetRecursionCount(), 0u);
  EXPECT_EQ(m.GetOwner(), 0u);
  EXPECT_TRUE(LockFromOtherThread(m, 0));
}

TEST(CMutex, TimedWaitFailsWhileAnotherThreadHoldsIt) {
  tesk::CMutex m;
  ASSERT_TRUE(m.Lock());
  EXPECT_FALSE(LockFromOtherThread(m, 30));
  m.Unlock();
  EXPECT_TRUE(LockFromOtherThread(m, 30));
}

TEST(CMutex, UnlockByANonOwnerIsRefused) {
  tesk::CMutex m;
  EXPECT_FALSE(m.Unlock());  // nobody holds it
  ASSERT_TRUE(m.Lock());
  bool refused = false;
  std::thread t([&] { refused = !m.Unlock(); });
  t.join();
  EXPECT_TRUE(refused);
  EXPECT_EQ(m.GetRecursionCount(), 1u);
  EXPECT_EQ(m.GetOwner(), tesk::CMutex::CurrentThreadId());
  EXPECT_FALSE(LockFromOtherThread(m, 0));
  EXPECT_TRUE(m.Unlock());
}

}  // namespace
