#include "tesk/cellpool.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

using tesk::CCellPool;
using tesk::CELL_RECORD;

TEST(CCellPool, HandsOutEveryCellThenNothingAndMergesBack) {
  CCellPool pool(8);
  std::vector<CELL_RECORD*> cells;
  for (int i = 0; i < 8; ++i) {
    CELL_RECORD* r = pool.Alloc(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(pool.GetIndex(r), static_cast<DWORD>(i));
    EXPECT_EQ(r->pPool, &pool);
    cells.push_back(r);
  }
  EXPECT_EQ(pool.Alloc(1), nullptr);
  for (int i : {5, 0, 7, 2, 1, 6, 3, 4}) ASSERT_TRUE(pool.Free(cells[i])) << i;
  CELL_RECORD* all = pool.Alloc(8);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(pool.GetIndex(all), 0u);
  EXPECT_EQ(pool.Alloc(1), nullptr);
}

TEST(CCellPool, FreeingBetweenTwoFreeRunsMergesAllThree) {
  CCellPool pool(8);
  CELL_RECORD* a = pool.Alloc(2);
  CELL_RECORD* b = pool.Alloc(2);
  CELL_RECORD* c = pool.Alloc(2);
  CELL_RECORD* d = pool.Alloc(2);
  ASSERT_TRUE(a && b && c && d);
  ASSERT_TRUE(pool.Free(a));
  ASSERT_TRUE(pool.Free(c));
  EXPECT_EQ(pool.Alloc(3), nullptr);  // two runs of 2, not yet one
  ASSERT_TRUE(pool.Free(b));
  CELL_RECORD* six = pool.Alloc(6);
  ASSERT_NE(six, nullptr);
  EXPECT_EQ(pool.GetIndex(six), 0u);
}

TEST(CCellPool, FirstFitSplitsTheLowestRun) {
  CCellPool pool(10);
  CELL_RECORD* a = pool.Alloc(3);
  CELL_RECORD* b = pool.Alloc(3);
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(pool.Free(a));
  CELL_RECORD* x = pool.Alloc(2);
  EXPECT_EQ(pool.GetIndex(x), 0u);
  CELL_RECORD* y = pool.Alloc(2);  // the single cell 2 is too small
  EXPECT_EQ(pool.GetIndex(y), 6u);
  CELL_RECORD* z = pool.Alloc(1);
  EXPECT_EQ(pool.GetIndex(z), 2u);
}

TEST(CCellPool, BadRequestsAndDoubleFreesAreRefused) {
  CCellPool pool(4);
  EXPECT_EQ(pool.Alloc(5), nullptr);
  EXPECT_EQ(pool.Alloc(0), nullptr);
  EXPECT_FALSE(pool.Free(nullptr));
  CELL_RECORD* all = pool.Alloc(4);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(pool.Alloc(1), nullptr);
  ASSERT_TRUE(pool.Free(all));
  EXPECT_FALSE(pool.Free(all));
  CCellPool other(4);
  CELL_RECORD* foreign = other.Alloc(1);
  EXPECT_FALSE(pool.Free(foreign));
}

TEST(CCellPool, LargestPoolIsIndexable) {
  CCellPool pool(70000);  // kept to 65535 cells
  EXPECT_EQ(pool.GetCellCount(), 65535u);
  CELL_RECORD* all = pool.Alloc(65535);
  ASSERT_NE(all, nullptr);
  ASSERT_TRUE(pool.Free(all));
  CELL_RECORD* last = nullptr;
  for (int i = 0; i < 65535; ++i) last = pool.Alloc(1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(pool.GetIndex(last), 65534u);
}

// Random requests and gives-back against a plain model of first fit over
// merged free runs: every run handed out, every refusal and every double give
// back must match, in pools of many cells, before and after FreeAll.
TEST(CCellPool, AgreesWithAFirstFitModel) {
  for (DWORD size : {300u, 5000u}) {
    CCellPool pool(size);
    std::vector<bool> used(size, false);
    std::vector<std::pair<CELL_RECORD*, DWORD>> live;  // run, length
    std::mt19937 rng(size);
    auto modelAlloc = [&](DWORD n) -> long {
      for (DWORD s = 0; s < size;) {
        if (used[s]) {
          ++s;
          continue;
        }
        DWORD e = s;
        while (e < size && !used[e]) ++e;
        if (e - s >= n) return static_cast<long>(s);
        s = e;
      }
      return -1;
    };
    for (int step = 0; step < 20000; ++step) {
      if (step == 10000) {
        // Everything back at once, then on as with a fresh pool; a handle of
        // before is no run any more, even inside a run handed out since.
        ASSERT_FALSE(live.empty());
        CELL_RECORD* stale = live.back().first;
        pool.FreeAll();
        CELL_RECORD* whole = pool.Alloc(size);
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(pool.GetIndex(whole), 0u);
        if (stale != whole) {
          EXPECT_FALSE(pool.Free(stale));
        }
        ASSERT_TRUE(pool.Free(whole));
        used.assign(size, false);
        live.clear();
      }
      DWORD r = rng() % 100;
      if (r < 55 || live.empty()) {
        DWORD n = 1 + rng() % (r < 5 ? 200 : 6);
        long want = modelAlloc(n);
        CELL_RECORD* got = pool.Alloc(n);
        ASSERT_EQ(got ? static_cast<long>(pool.GetIndex(got)) : -1L, want) << "step " << step << " n " << n;
        if (!got) continue;
        for (DWORD i = 0; i < n; ++i) used[want + i] = true;
        live.emplace_back(got, n);
      } else if (r < 97) {
        std::size_t k = rng() % live.size();
        auto [run, n] = live[k];
        DWORD at = pool.GetIndex(run);
        ASSERT_TRUE(pool.Free(run)) << "step " << step;
        for (DWORD i = 0; i < n; ++i) used[at + i] = false;
        live.erase(live.begin() + static_cast<long>(k));
      } else {
        // A run given back twice: the second time is refused.
        std::size_t k = rng() % live.size();
        auto [run, n] = live[k];
        DWORD at = pool.GetIndex(run);
        ASSERT_TRUE(pool.Free(run));
        for (DWORD i = 0; i < n; ++i) used[at + i] = false;
        live.erase(live.begin() + static_cast<long>(k));
        EXPECT_FALSE(pool.Free(run)) << "step " << step;
      }
    }
  }
}

}  // namespace
