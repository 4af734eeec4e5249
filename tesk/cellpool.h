// Bookkeeping of fixed-size cells in one frame: runs of consecutive cells
// handed out first fit, freed runs merged with their free neighbours.
#pragma once

#include "platform/system/types.h"
#include "tesk/memmgr.h"

// Hidden in every module that carries the library, so each keeps its own
// heaps and string pool even where templates and inline code are shared.
#pragma GCC visibility push(hidden)

namespace tesk {

inline constexpr WORD TESK_NO_CELL = 0xFFFF;
inline constexpr DWORD TESK_MAX_CELLS = 65535;

class CCellPool;

// One record per cell. A run is named by the record of its first cell (the
// run handle); the record names its pool.
struct CELL_RECORD {
  CCellPool* pPool;
  WORD wPrev;    // previous free run
  WORD wNext;    // next free run
  WORD wLength;  // cells in the run (first record only)
};

class CCellPool {
 public:
  // A pool of `count` cells (at most 65535); its records come from heap
  // "default".
  explicit CCellPool(DWORD count);
  virtual ~CCellPool();
  CCellPool(const CCellPool&) = delete;
  CCellPool& operator=(const CCellPool&) = delete;

  CELL_RECORD* Alloc(DWORD count);
  bool Free(CELL_RECORD* run);
  // Every run given back at once: the pool is one free run of all its cells
  // again, exactly as Free of each run would leave it.
  void FreeAll();
  DWORD GetIndex(const CELL_RECORD* run) const { return static_cast<DWORD>(run - m_pRecords); }
  DWORD GetCellCount() const { return m_dwCount; }
  // Every run starts below this cell index (it grows as runs reach further
  // into the pool, and falls back with FreeAll), so a walk over the runs
  // may stop there.
  DWORD GetReadyCount() const { return m_dwReady; }

 private:
  void Unlink(WORD index);
  // Writes the records up to `index` that have not been written yet.
  void MakeReady(DWORD index);

  _frame* m_pFrame = nullptr;
  CELL_RECORD* m_pRecords = nullptr;
  DWORD m_dwCount = 0;
  // Records from this index on have never been part of a run since the pool
  // was made or emptied, and are not written yet: they all stand for a cell
  // without links or length, as a new pool's records are. Writing them only
  // as runs reach them keeps a large pool that is used little (a parser's
  // frame for one short script) from costing a pass over all of its records
  // when it is made and when it is emptied.
  DWORD m_dwReady = 0;
  WORD m_wFreeHead = TESK_NO_CELL;
};

}  // namespace tesk

#pragma GCC visibility pop
