// Typed elements of a fixed size in a chain of frames of a named heap, each
// frame with its own cell pool; optional construction, optional locking and
// a bulk DeleteAll.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/system/types.h"
#include "tesk/cellpool.h"
#include "tesk/memmgr.h"
#include "tesk/mutex.h"
#include "tesk/tesk_assert.h"

// Hidden in every module that carries the library, so each keeps its own
// heaps and string pool even where templates and inline code are shared.
#pragma GCC visibility push(hidden)

namespace tesk {

template <class _D>
class CAllocator {
 public:
  // A null heap name means "default". The element size may exceed
  // sizeof(_D) (elements that carry an inline array behind them).
  CAllocator(const char* heap, const char* name, DWORD frameSize, DWORD elementSize, bool release, bool construct,
             bool threadSafe);
  virtual ~CAllocator();
  CAllocator(const CAllocator&) = delete;
  CAllocator& operator=(const CAllocator&) = delete;

  // `count` consecutive elements (0 is taken as 1); null on failure.
  virtual _D* New(DWORD count = 1);
  // Gives back the run that starts at `p` and sets `p` to null.
  virtual bool Delete(_D*& p);
  virtual void DeleteAll();

  DWORD GetElementSize() const { return m_dwElementSize; }
  DWORD GetFrameCount() const {
    DWORD n = 0;
    for (FRAME_NODE* f = m_pFrames; f; f = f->pNext) ++n;
    return n;
  }
  const char* GetName() const { return m_szName; }

 private:
  struct FRAME_NODE {
    _frame* pFrame;
    BYTE* pData;
    DWORD dwCells;
    CCellPool* pPool;
    CELL_RECORD** pAlloc;  // run handle of the run starting at each cell
    FRAME_NODE* pNext;
    // pAlloc holds entries (a handle or null) below this index only; no run
    // starts above it (it follows the pool's ready records). The table has
    // room for dwTableSize entries and grows as runs reach further, so a
    // frame that is used little never makes or clears its whole table.
    DWORD dwCleared = 0;
    DWORD dwTableSize = 0;
  };

  FRAME_NODE* AddFrame(DWORD bytes);
  _D* Take(FRAME_NODE* node, DWORD count);
  void DestroyRun(FRAME_NODE* node, DWORD index, DWORD count);
  void Lock() {
    if (m_pLock) m_pLock->Lock();
  }
  void Unlock() {
    if (m_pLock) m_pLock->Unlock();
  }

  char m_szHeap[TESK_HEAP_NAME_SIZE] = {};
  char m_szName[TESK_HEAP_NAME_SIZE] = {};
  DWORD m_dwFrameSize;
  DWORD m_dwElementSize;
  bool m_bConstruct;
  bool m_bRelease;
  FRAME_NODE* m_pFrames = nullptr;
  CMutex* m_pLock = nullptr;
  bool m_bThreadSafe;
};

template <class _D>
CAllocator<_D>::CAllocator(const char* heap, const char* name, DWORD frameSize, DWORD elementSize, bool release,
                           bool construct, bool threadSafe)
    : m_dwFrameSize(frameSize), m_bConstruct(construct), m_bRelease(release), m_bThreadSafe(threadSafe) {
  std::strncpy(m_szHeap, heap ? heap : "default", TESK_HEAP_NAME_SIZE - 1);
  std::strncpy(m_szName, name ? name : "", TESK_HEAP_NAME_SIZE - 1);
  // Elements never overlap their type and stay aligned for it.
  DWORD size = elementSize < sizeof(_D) ? static_cast<DWORD>(sizeof(_D)) : elementSize;
  DWORD align = static_cast<DWORD>(alignof(_D));
  m_dwElementSize = (size + align - 1) / align * align;
  if (threadSafe) m_pLock = new CMutex;
  if (!AddFrame(m_dwFrameSize)) {
    TESK_ASSERT_BOX("CAllocator::CAllocator()",
                    "critical error occured. there are some errorneous situations.\n\n\t1) there is no heap with given "
                    "name\n\t2) allocator with the same name already exists\n\t3) frame (or page) size is too large");
  }
}

template <class _D>
CAllocator<_D>::~CAllocator() {
  while (m_pFrames) {
    FRAME_NODE* f = m_pFrames;
    m_pFrames = f->pNext;
    if (m_bRelease) MemMgr().ReleaseFrame(f->pFrame);
    delete f->pPool;
    std::free(f->pAlloc);
    delete f;
  }
  delete m_pLock;
}

template <class _D>
typename CAllocator<_D>::FRAME_NODE* CAllocator<_D>::AddFrame(DWORD bytes) {
  _frame* frame = MemMgr().AllocFrame(m_szHeap, bytes);
  if (!frame) return nullptr;
  BYTE* data = static_cast<BYTE*>(frame->GetData());
  if (!data) {
    MemMgr().ReleaseFrame(frame);
    return nullptr;
  }
  DWORD cells = bytes / m_dwElementSize;
  if (cells > TESK_MAX_CELLS) cells = TESK_MAX_CELLS;
  auto* node = new (std::nothrow) FRAME_NODE{frame, data, cells, nullptr, nullptr, m_pFrames};
  if (!node) {
    MemMgr().ReleaseFrame(frame);
    return nullptr;
  }
  node->pPool = new CCellPool(cells);
  node->dwTableSize = cells < 64 ? (cells ? cells : 1) : 64;
  node->pAlloc = static_cast<CELL_RECORD**>(std::malloc(node->dwTableSize * sizeof(CELL_RECORD*)));
  m_pFrames = node;
  return node;
}

template <class _D>
_D* CAllocator<_D>::Take(FRAME_NODE* node, DWORD count) {
  CELL_RECORD* run = node->pPool->Alloc(count ? count : 1);
  if (!run || !node->pAlloc) {
    if (run) node->pPool->Free(run);
    return nullptr;
  }
  DWORD index = node->pPool->GetIndex(run);
  DWORD ready = node->pPool->GetReadyCount();
  if (ready > node->dwTableSize) {
    DWORD size = node->dwTableSize * 2 > ready ? node->dwTableSize * 2 : ready;
    if (size > node->dwCells) size = node->dwCells;
    auto* grown = static_cast<CELL_RECORD**>(std::realloc(node->pAlloc, size * sizeof(CELL_RECORD*)));
    if (!grown || size < ready) {
      node->pPool->Free(run);
      return nullptr;
    }
    node->pAlloc = grown;
    node->dwTableSize = size;
  }
  if (ready > node->dwCleared) {
    std::memset(node->pAlloc + node->dwCleared, 0, (ready - node->dwCleared) * sizeof(CELL_RECORD*));
    node->dwCleared = ready;
  }
  node->pAlloc[index] = run;
  BYTE* p = node->pData + static_cast<std::size_t>(m_dwElementSize) * index;
  if (m_bConstruct) {
    DWORD n = count ? count : 1;
    for (DWORD i = 0; i < n; ++i) new (p + static_cast<std::size_t>(m_dwElementSize) * i) _D();
  }
  return std::launder(reinterpret_cast<_D*>(p));
}

template <class _D>
void CAllocator<_D>::DestroyRun(FRAME_NODE* node, DWORD index, DWORD count) {
  if (!m_bConstruct) return;
  BYTE* p = node->pData + static_cast<std::size_t>(m_dwElementSize) * index;
  for (DWORD i = 0; i < count; ++i) {
    std::launder(reinterpret_cast<_D*>(p + static_cast<std::size_t>(m_dwElementSize) * i))->~_D();
  }
}

template <class _D>
_D* CAllocator<_D>::New(DWORD count) {
  DWORD n = count ? count : 1;
  Lock();
  for (FRAME_NODE* f = m_pFrames; f; f = f->pNext) {
    if (_D* p = Take(f, n)) {
      Unlock();
      return p;
    }
  }
  if (n >= TESK_MAX_CELLS) {
    Unlock();
    TESK_ASSERT_BOX("CAllocator<_D>::New()", "critical error occured");
    return nullptr;
  }
  unsigned long long want = static_cast<unsigned long long>(m_dwElementSize) * n;
  DWORD bytes = want > m_dwFrameSize ? static_cast<DWORD>(want) : m_dwFrameSize;
  FRAME_NODE* f = AddFrame(bytes);
  if (!f) {
    Unlock();
    TESK_ASSERT_BOX("CStringAlloc::Alloc()", "out of memory");
    return nullptr;
  }
  _D* p = Take(f, n);
  Unlock();
  if (!p) TESK_ASSERT_BOX("CAllocator<_D>::New()", "critical error occured");
  return p;
}

template <class _D>
bool CAllocator<_D>::Delete(_D*& p) {
  if (!p) return false;
  Lock();
  BYTE* b = reinterpret_cast<BYTE*>(p);
  for (FRAME_NODE* f = m_pFrames; f; f = f->pNext) {
    std::size_t span = static_cast<std::size_t>(f->dwCells) * m_dwElementSize;
    if (b < f->pData || b >= f->pData + span) continue;
    std::size_t offset = static_cast<std::size_t>(b - f->pData);
    DWORD index = static_cast<DWORD>(offset / m_dwElementSize);
    if (offset % m_dwElementSize != 0 || index >= f->dwCleared || !f->pAlloc[index]) {
      Unlock();
      TESK_ASSERT_BOX(nullptr,
                      "(\"CAllocator<_D>::Delete() : invalid deletion\", pList->pAlloc[dwIndex] != TESK_NULL)");
      return false;
    }
    CELL_RECORD* run = f->pAlloc[index];
    DestroyRun(f, index, run->wLength);
    f->pPool->Free(run);
    f->pAlloc[index] = nullptr;
    p = nullptr;
    Unlock();
    return true;
  }
  Unlock();
  return false;
}

template <class _D>
void CAllocator<_D>::DeleteAll() {
  Lock();
  for (FRAME_NODE* f = m_pFrames; f; f = f->pNext) {
    if (!f->pAlloc) continue;
    bool any = false;
    // No run starts past the table's cleared entries.
    DWORD end = f->dwCleared < f->dwCells ? f->dwCleared : f->dwCells;
    for (DWORD i = 0; i < end; ++i) {
      CELL_RECORD* run = f->pAlloc[i];
      if (!run) continue;
      DestroyRun(f, i, run->wLength);
      f->pAlloc[i] = nullptr;
      any = true;
    }
    // Every run goes back, so the pool is reset in one pass rather than
    // given each run with its merges.
    if (any) f->pPool->FreeAll();
  }
  Unlock();
}

}  // namespace tesk

#pragma GCC visibility pop
