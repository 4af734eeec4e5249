#include "tesk/memmgr.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tesk/assert_hook.h"

namespace {

using tesk::_frame;
using tesk::_heap;
using tesk::MemMgr;

// A heap of its own per test, gone at the end of it.
struct ScopedHeap {
  explicit ScopedHeap(const char* n, DWORD size) : name(n) { created = MemMgr().CreateHeap(n, size); }
  ~ScopedHeap() { MemMgr().DestroyHeap(name.c_str()); }
  _heap* Get() {
    _heap* h = nullptr;
    MemMgr().FindHeap(name.c_str(), &h);
    return h;
  }
  std::string name;
  bool created;
};

TEST(CMemMgr, NamesAreUniqueWithoutLetterCase) {
  ScopedHeap a("TestHeapA", 0x10000);
  ASSERT_TRUE(a.created);
  EXPECT_FALSE(MemMgr().CreateHeap("testheapa", 0x10000));
  EXPECT_FALSE(MemMgr().CreateHeap("default", 0x10000));
  EXPECT_FALSE(MemMgr().CreateHeap(nullptr, 0x10000));
  EXPECT_TRUE(MemMgr().FindHeap("TESTHEAPA", nullptr));
  EXPECT_FALSE(MemMgr().FindHeap(nullptr, nullptr));
  EXPECT_TRUE(MemMgr().FindHeap("default", nullptr));
  EXPECT_TRUE(MemMgr().FindHeap("Strov", nullptr));
  EXPECT_EQ(a.Get()->dwPageCount, 4u);
}

TEST(CMemMgr, DoubleByteNamesCompareAsUnits) {
  // 0xB0 0x41 is one double-byte character: its second byte is no letter.
  EXPECT_NE(tesk::HeapNameCompare("\xB0\x41", "\xB0\x61"), 0);
  EXPECT_EQ(tesk::HeapNameCompare("Ab\xB0\x41", "aB\xB0\x41"), 0);
}

TEST(CMemMgr, LongNamesAreCutTo127Characters) {
  std::string longName(200, 'n');
  std::string cut(127, 'n');
  ASSERT_TRUE(MemMgr().CreateHeap(longName.c_str(), 0x4000));
  EXPECT_FALSE(MemMgr().FindHeap(longName.c_str(), nullptr));
  EXPECT_TRUE(MemMgr().FindHeap(cut.c_str(), nullptr));
  EXPECT_TRUE(MemMgr().DestroyHeap(cut.c_str()));
}

TEST(CMemMgr, FramesTakeWholePagesFirstFit) {
  ScopedHeap h("FramesHeap", 4 * tesk::TESK_PAGE_SIZE);
  _frame* one = MemMgr().AllocFrame("FramesHeap", 1);
  _frame* two = MemMgr().AllocFrame("FramesHeap", 16385);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->dwPageCount, 1u);
  EXPECT_EQ(one->dwFirstPage, 0u);
  EXPECT_EQ(two->dwPageCount, 2u);
  EXPECT_EQ(two->dwFirstPage, 1u);
  EXPECT_FALSE(one->bGeneral);
  EXPECT_EQ(h.Get()->dwPagesInUse, 3u);
  EXPECT_EQ(h.Get()->dwPeakPages, 3u);

  // More than the free pages: general allocator, page counts unchanged.
  _frame* big = MemMgr().AllocFrame("FramesHeap", 2 * tesk::TESK_PAGE_SIZE);
  ASSERT_TRUE(big);
  EXPECT_TRUE(big->bGeneral);
  EXPECT_NE(big->GetData(), nullptr);
  EXPECT_EQ(h.Get()->dwPagesInUse, 3u);

  // Give back out of order: the freed pages are found again, the peak stays.
  EXPECT_TRUE(MemMgr().ReleaseFrame(one));
  EXPECT_TRUE(MemMgr().ReleaseFrame(two));
  EXPECT_EQ(h.Get()->dwPagesInUse, 0u);
  EXPECT_EQ(h.Get()->dwPeakPages, 3u);
  _frame* again = MemMgr().AllocFrame("FramesHeap", 3 * tesk::TESK_PAGE_SIZE);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->bGeneral);
  EXPECT_EQ(again->dwFirstPage, 0u);
  EXPECT_TRUE(MemMgr().ReleaseFrame(big));
}

// A general frame's block given back is kept for the next general frame of
// its size, and handed to one frame only; other sizes get blocks of their own.
TEST(CMemMgr, GeneralBlocksGivenBackServeOneFrameEach) {
  ScopedHeap h("SpareHeap", tesk::TESK_PAGE_SIZE);
  _frame* first = MemMgr().AllocFrame("SpareHeap", 0x100000);
  ASSERT_TRUE(first && first->bGeneral);
  void* block = first->GetData();
  ASSERT_TRUE(MemMgr().ReleaseFrame(first));
  _frame* other = MemMgr().AllocFrame("SpareHeap", 0x80000);
  _frame* again = MemMgr().AllocFrame("SpareHeap", 0x100000);
  _frame* third = MemMgr().AllocFrame("SpareHeap", 0x100000);
  ASSERT_TRUE(other && again && third);
  EXPECT_NE(other->GetData(), block);
  EXPECT_EQ(again->GetData(), block);
  EXPECT_NE(third->GetData(), block);
  EXPECT_NE(third->GetData(), nullptr);
  for (_frame* f : {other, again, third}) EXPECT_TRUE(MemMgr().ReleaseFrame(f));
}

TEST(CMemMgr, UnknownHeapsAndDoubleReleasesAreRefused) {
  EXPECT_EQ(MemMgr().AllocFrame("NoSuchHeap", 10), nullptr);
  EXPECT_FALSE(MemMgr().DestroyHeap("NoSuchHeap"));
  ScopedHeap h("ReleaseHeap", 0x8000);
  _frame* f = MemMgr().AllocFrame("ReleaseHeap", 10);
  ASSERT_TRUE(MemMgr().ReleaseFrame(f));
  EXPECT_FALSE(MemMgr().ReleaseFrame(f));
  EXPECT_FALSE(MemMgr().ReleaseFrame(nullptr));
}

TEST(CMemMgr, DestroyingAHeapInvalidatesItsFrames) {
  ASSERT_TRUE(MemMgr().CreateHeap("DoomedHeap", 0x8000));
  _frame* paged = MemMgr().AllocFrame("DoomedHeap", 10);
  _frame* general = MemMgr().AllocFrame("DoomedHeap", 0x100000);
  ASSERT_TRUE(paged && general);
  EXPECT_TRUE(MemMgr().IsFrameValid(paged));
  EXPECT_NE(paged->GetData(), nullptr);
  ASSERT_TRUE(MemMgr().DestroyHeap("DoomedHeap"));
  EXPECT_FALSE(MemMgr().IsFrameValid(paged));
  EXPECT_EQ(paged->GetData(), nullptr);
  EXPECT_EQ(general->GetData(), nullptr);
  EXPECT_FALSE(MemMgr().IsFrameValid(general));
  EXPECT_FALSE(MemMgr().ReleaseFrame(general));
  // A heap of the same name again is a new heap.
  ASSERT_TRUE(MemMgr().CreateHeap("DoomedHeap", 0x8000));
  EXPECT_FALSE(MemMgr().IsFrameValid(paged));
  MemMgr().DestroyHeap("DoomedHeap");
}

TEST(CMemMgr, ManyHeapsChainFurtherBlocks) {
  tesk::CMemMgr mgr;  // starts with one empty block
  auto find = [&](const std::string& n) {
    _heap* h = nullptr;
    mgr.FindHeap(n.c_str(), &h);
    return h;
  };
  for (int i = 0; i < 33; ++i) ASSERT_TRUE(mgr.CreateHeap(("Many" + std::to_string(i)).c_str(), 0x4000)) << i;
  _heap* first = find("Many0");
  _heap* freed = find("Many5");
  _heap* extra = find("Many32");
  EXPECT_EQ(freed, first + 5) << "the first 32 fill one block";
  EXPECT_TRUE(extra < first || extra >= first + tesk::TESK_HEAPS_PER_BLOCK) << "the 33rd is in a second block";
  // With the second block in front, a new heap goes there rather than into
  // the record freed in the first block.
  ASSERT_TRUE(mgr.DestroyHeap("Many5"));
  ASSERT_TRUE(mgr.CreateHeap("Later", 0x4000));
  EXPECT_EQ(find("Later"), extra + 1);
  for (int i = 0; i < 33; ++i) {
    if (i != 5) {
      EXPECT_TRUE(mgr.DestroyHeap(("Many" + std::to_string(i)).c_str())) << i;
    }
  }
}

TEST(CMemMgr, DestroyingAFrameNotInTheHeapRaisesTheBox) {
  tesk_test::IgnoreAsserts hook;
  ScopedHeap a("BoxHeapA", 0x8000), b("BoxHeapB", 0x8000);
  _frame* f = MemMgr().AllocFrame("BoxHeapA", 10);
  EXPECT_FALSE(b.Get()->DestroyFrame(f));
  EXPECT_EQ(hook.Count(), 1);
  EXPECT_EQ(hook.Caption(), "CMemMgr::_heap::DestroyFrame()");
  EXPECT_TRUE(MemMgr().IsFrameValid(f));
}

}  // namespace
