/*
 * Checks how tesk::CAllocator hands out runs of elements, grows by frames and refuses pointers
 * that start no run. Counted keeps one live count for the whole program, so tests that compare it
 * set it to zero first. Tests that provoke an assertion install IgnoreAsserts before the
 * allocator, which also keeps the hook in place until the allocator is destroyed.
 */
#include "tesk/allocator.h"

#include <gtest/gtest.h>

#include "tests/tesk/assert_hook.h"

namespace {

struct Counted {
  static int& Live() {
    static int n = 0;
    return n;
  }
  Counted() { ++Live(); }
  ~Counted() { --Live(); }
  int value = 7;
  char pad[60];
};

using Alloc = tesk::CAllocator<Counted>;

TEST(CAllocator, NewConstructsAndDeleteDestroysAndClearsThePointer) {
  Counted::Live() = 0;
  Alloc a("default", "Test Allocator", 0x4000, sizeof(Counted), true, true, false);
  Counted* one = a.New(0);  // 0 is taken as 1
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->value, 7);
  EXPECT_EQ(Counted::Live(), 1);
  Counted* three = a.New(3);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(Counted::Live(), 4);
  // The run of three starts one cell after the first element, so the request for 0 took exactly
  // one cell.
  EXPECT_EQ(reinterpret_cast<char*>(three) - reinterpret_cast<char*>(one), static_cast<long>(sizeof(Counted)));
  Counted* p = three;
  // One Delete ends the whole run, taking the count from 4 to 1.
  EXPECT_TRUE(a.Delete(p));
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(Counted::Live(), 1);
  // p is null by now, so this call returns false and destroys nothing.
  EXPECT_FALSE(a.Delete(p));
  a.DeleteAll();
  EXPECT_EQ(Counted::Live(), 0);
  // Cells given back are used again.
  Counted* again = a.New(1);
  EXPECT_EQ(again, one);
  a.DeleteAll();
}

TEST(CAllocator, ElementsLargerThanTheirTypeAndNewFrames) {
  Counted::Live() = 0;
  // 16 KB frames of 256-byte elements: 64 per frame.
  Alloc a(nullptr, "Wide", 0x4000, 256, true, true, false);
  EXPECT_EQ(a.GetElementSize(), 256u);
  EXPECT_EQ(a.GetFrameCount(), 1u);
  // 0x4000 / 256 = 64 elements fill the first frame, so the next single element needs a second.
  Counted* first = a.New(64);
  ASSERT_NE(first, nullptr);
  Counted* more = a.New(1);
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(a.GetFrameCount(), 2u);
  // More than a frame's cells: a frame of exactly that many elements.
  Counted* huge = a.New(100);
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(a.GetFrameCount(), 3u);
  // 64 + 1 + 100 elements are alive across the three frames.
  EXPECT_EQ(Counted::Live(), 165);
  a.DeleteAll();
  EXPECT_EQ(Counted::Live(), 0);
}

TEST(CAllocator, DeletingSomethingElseIsRefused) {
  tesk_test::IgnoreAsserts hook;
  Alloc a("default", "Refuse", 0x4000, sizeof(Counted), true, true, false);
  Counted* p = a.New(2);
  Counted outside;
  Counted* q = &outside;
  // A pointer from outside the frames is refused without a box and left unchanged; the inner one
  // below does raise a box.
  EXPECT_FALSE(a.Delete(q));
  EXPECT_EQ(q, &outside);
  EXPECT_EQ(hook.Count(), 0);
  // The second element of a run starts no run.
  Counted* inner = p + 1;
  EXPECT_FALSE(a.Delete(inner));
  EXPECT_EQ(hook.Count(), 1);
  EXPECT_EQ(hook.Caption(), "tesk::_tesk_assert failed");
  a.DeleteAll();
}

TEST(CAllocator, UnknownHeapRaisesTheBoxAndGivesNothing) {
  tesk_test::IgnoreAsserts hook;
  Alloc a("NoSuchHeap", "Lost", 0x4000, sizeof(Counted), true, true, false);
  EXPECT_EQ(hook.Caption(), "CAllocator::CAllocator()");
  EXPECT_EQ(a.New(1), nullptr);
  // Caption keeps only the latest box, so the changed text shows that New raised one of its own.
  EXPECT_EQ(hook.Caption(), "CStringAlloc::Alloc()");
}

TEST(CAllocator, ThreadSafeAllocatorLocks) {
  tesk::CAllocator<int> a("default", "Locked", 0x4000, sizeof(int), true, false, true);
  int* p = a.New(1);
  ASSERT_NE(p, nullptr);
  *p = 3;
  EXPECT_TRUE(a.Delete(p));
}

}  // namespace
