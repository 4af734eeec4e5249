/*
 * Tracks which cells of a pool are taken, in a table of records that lives in one frame from the
 * memory manager. Free runs form a list linked by index, kept in ascending order from m_wFreeHead:
 * Alloc cuts from the front of the first run long enough, and Free puts a run back in its place
 * and joins it to adjoining ones. Taken runs are on no list. The pool takes no lock of its own
 * around these steps.
 */
#include "tesk/cellpool.h"

namespace tesk {

CCellPool::CCellPool(DWORD count) {
  // The largest index is then 65534, so no cell's index collides with TESK_NO_CELL, and a run of
  // the whole pool still fits wLength.
  if (count > TESK_MAX_CELLS) count = TESK_MAX_CELLS;
  if (count == 0) return;
  m_pFrame = MemMgr().AllocFrame("default", count * static_cast<DWORD>(sizeof(CELL_RECORD)));
  m_pRecords = m_pFrame ? static_cast<CELL_RECORD*>(m_pFrame->GetData()) : nullptr;
  if (!m_pRecords) return;
  m_dwCount = count;
  // One free run of every cell; the records behind the first are written
  // as the runs reach them (see m_dwReady).
  m_pRecords[0] = CELL_RECORD{this, TESK_NO_CELL, TESK_NO_CELL, static_cast<WORD>(count)};
  m_dwReady = 1;
  m_wFreeHead = 0;
}

void CCellPool::FreeAll() {
  if (!m_pRecords) return;
  m_pRecords[0] = CELL_RECORD{this, TESK_NO_CELL, TESK_NO_CELL, static_cast<WORD>(m_dwCount)};
  m_dwReady = 1;
  m_wFreeHead = 0;
}

void CCellPool::MakeReady(DWORD index) {
  for (; m_dwReady <= index; ++m_dwReady) m_pRecords[m_dwReady] = CELL_RECORD{this, TESK_NO_CELL, TESK_NO_CELL, 0};
}

CCellPool::~CCellPool() {
  if (m_pFrame) MemMgr().ReleaseFrame(m_pFrame);
}

void CCellPool::Unlink(WORD index) {
  CELL_RECORD& r = m_pRecords[index];
  if (r.wPrev != TESK_NO_CELL)
    m_pRecords[r.wPrev].wNext = r.wNext;
  else
    m_wFreeHead = r.wNext;
  if (r.wNext != TESK_NO_CELL) m_pRecords[r.wNext].wPrev = r.wPrev;
  r.wPrev = r.wNext = TESK_NO_CELL;
}

CELL_RECORD* CCellPool::Alloc(DWORD count) {
  if (!m_pRecords || count == 0 || count > m_dwCount || m_wFreeHead == TESK_NO_CELL) return nullptr;
  WORD q = m_wFreeHead;
  while (q != TESK_NO_CELL && m_pRecords[q].wLength < count) q = m_pRecords[q].wNext;
  if (q == TESK_NO_CELL) return nullptr;
  CELL_RECORD& run = m_pRecords[q];
  if (run.wLength > count) {
    // The remainder takes the run's place in the free list.
    WORD rest = static_cast<WORD>(q + count);
    // Must come before the writes below: it raises m_dwReady past rest, without which a later
    // MakeReady would wipe this record and Free would refuse the run. With a free run of 10 at
    // cell 0, Alloc(3) gives rest 3 and length 7.
    MakeReady(rest);
    CELL_RECORD& r = m_pRecords[rest];
    r.wLength = static_cast<WORD>(run.wLength - count);
    r.wPrev = run.wPrev;
    r.wNext = run.wNext;
    if (r.wPrev != TESK_NO_CELL)
      m_pRecords[r.wPrev].wNext = rest;
    else
      m_wFreeHead = rest;
    if (r.wNext != TESK_NO_CELL) m_pRecords[r.wNext].wPrev = rest;
    run.wPrev = run.wNext = TESK_NO_CELL;
  } else {
    Unlink(q);
  }
  run.wLength = static_cast<WORD>(count);
  return &run;
}

bool CCellPool::Free(CELL_RECORD* run) {
  // No run starts at a record not yet written.
  if (!run || !m_pRecords || run < m_pRecords || run >= m_pRecords + m_dwReady || run->pPool != this) return false;
  DWORD idx = GetIndex(run);
  DWORD len = run->wLength;
  // A length of 0 marks a record that heads no run, such as one absorbed by a merge.
  if (len == 0 || idx + len > m_dwCount) return false;
  // Last free run below and first free run above the run.
  WORD p = TESK_NO_CELL, q = m_wFreeHead;
  while (q != TESK_NO_CELL && q < idx) {
    p = q;
    q = m_pRecords[q].wNext;
  }
  // A run that is (partly) free already is not given back twice.
  if (q == idx) return false;
  if (p != TESK_NO_CELL && p + static_cast<DWORD>(m_pRecords[p].wLength) > idx) return false;
  if (q != TESK_NO_CELL && idx + len > q) return false;

  WORD i = static_cast<WORD>(idx);
  run->wPrev = p;
  run->wNext = q;
  if (p != TESK_NO_CELL)
    m_pRecords[p].wNext = i;
  else
    m_wFreeHead = i;
  if (q != TESK_NO_CELL) m_pRecords[q].wPrev = i;

  // Upper neighbour first, so the join below passes on the combined length. With cells 0-2 and 5-9
  // free, giving back 3-4 makes a run of 7 at 3, then one of 10 at 0.
  if (q != TESK_NO_CELL && idx + len == q) {
    CELL_RECORD& next = m_pRecords[q];
    run->wLength = static_cast<WORD>(run->wLength + next.wLength);
    run->wNext = next.wNext;
    if (next.wNext != TESK_NO_CELL) m_pRecords[next.wNext].wPrev = i;
    next.wLength = 0;
    next.wPrev = next.wNext = TESK_NO_CELL;
  }
  if (p != TESK_NO_CELL && p + static_cast<DWORD>(m_pRecords[p].wLength) == idx) {
    CELL_RECORD& prev = m_pRecords[p];
    prev.wLength = static_cast<WORD>(prev.wLength + run->wLength);
    prev.wNext = run->wNext;
    if (run->wNext != TESK_NO_CELL) m_pRecords[run->wNext].wPrev = p;
    run->wLength = 0;
    run->wPrev = run->wNext = TESK_NO_CELL;
  }
  return true;
}

}  // namespace tesk
