/*
 * Builds one manager in static storage and serves frames of whole pages from its named heaps.
 * CMemMgr finds a heap by name, or by the frame it lists, under its own mutex, then the heap
 * changes its page map and frame list under its lock; the order is manager first, heap second. A
 * request that the pages cannot hold takes a spare or malloc block instead, and either kind is
 * listed in the heap, so release and teardown go through the same list.
 */
#include "tesk/memmgr.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tesk/tesk_assert.h"

namespace tesk {
namespace {

// Raw bytes run no constructor or destructor of their own, so the use count alone decides when the
// manager lives, whatever order the units start in.
alignas(CMemMgr) unsigned char g_MgrStorage[sizeof(CMemMgr)];
int g_nMgrUsers = 0;

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace

CMemMgr& MemMgr() { return *std::launder(reinterpret_cast<CMemMgr*>(g_MgrStorage)); }

CMemMgrInit::CMemMgrInit() {
  if (g_nMgrUsers++ == 0) new (g_MgrStorage) CMemMgr();
  // Runs for each unit; once the heap exists, CreateHeap finds the name and returns false without
  // changing anything.
  MemMgr().CreateHeap("default", TESK_DEFAULT_HEAP_SIZE);
}

CMemMgrInit::~CMemMgrInit() {
  if (g_nMgrUsers == 1) {
    MemMgr().DestroyHeap("default");
    MemMgr().~CMemMgr();
  }
  --g_nMgrUsers;
}

int HeapNameCompare(const char* a, const char* b) {
  const auto* p = reinterpret_cast<const unsigned char*>(a);
  const auto* q = reinterpret_cast<const unsigned char*>(b);
  while (*p && *q) {
    // Both bytes are compared unfolded: 81 41 and 81 61 stay different, though their second bytes
    // alone would match as A and a.
    if (IsLeadByte(*p) && p[1] && IsLeadByte(*q) && q[1]) {
      unsigned x = (p[0] << 8) | p[1], y = (q[0] << 8) | q[1];
      if (x != y) return x < y ? -1 : 1;
      p += 2;
      q += 2;
      continue;
    }
    int x = std::tolower(*p), y = std::tolower(*q);
    if (x != y) return x < y ? -1 : 1;
    ++p;
    ++q;
  }
  return (*p == *q) ? 0 : (*p < *q ? -1 : 1);
}

// ---- frame ----

void* _frame::GetData() { return MemMgr().IsFrameValid(this) ? pData : nullptr; }

// ---- heap ----

bool _heap::Create(const char* name, DWORD size) {
  // Rounded up in 64 bits so the sum cannot wrap: 20000 bytes give 2 pages, 32768 bytes.
  unsigned long long pages = (static_cast<unsigned long long>(size) + TESK_PAGE_SIZE - 1) / TESK_PAGE_SIZE;
  if (pages * TESK_PAGE_SIZE > 0xFFFFFFFFull) return false;
  dwPageCount = static_cast<DWORD>(pages);
  dwSize = dwPageCount * TESK_PAGE_SIZE;
  dwPagesInUse = dwPeakPages = 0;
  // At least one byte is asked for, so a null result means failure even for a heap of size 0.
  pPages = static_cast<BYTE*>(std::calloc(dwSize ? dwSize : 1, 1));
  pPageUse = static_cast<BYTE*>(std::calloc(dwPageCount ? dwPageCount : 1, 1));
  if (!pPages || !pPageUse) {
    Destroy();
    return false;
  }
  pFrames = nullptr;
  std::strncpy(szName, name, TESK_HEAP_NAME_SIZE - 1);
  szName[TESK_HEAP_NAME_SIZE - 1] = '\0';
  bCreated = true;
  return true;
}

void _heap::Destroy() {
  while (pFrames) {
    if (!ReleaseFrame(pFrames)) break;
  }
  // Done after the frames, since releasing them may park their blocks here.
  for (SPARE_BLOCK& spare : aSpares) {
    std::free(spare.pData);
    spare = SPARE_BLOCK{};
  }
  std::free(pPages);
  std::free(pPageUse);
  pPages = pPageUse = nullptr;
  szName[0] = '\0';
  bCreated = false;
  dwSize = dwPageCount = dwPagesInUse = dwPeakPages = 0;
}

_frame* _heap::AllocFrame(DWORD size) {
  Lock.Lock();
  unsigned long long need64 = (static_cast<unsigned long long>(size) + TESK_PAGE_SIZE - 1) / TESK_PAGE_SIZE;
  if (need64 == 0) need64 = 1;
  // 0 marks a size whose rounded byte count exceeds 32 bits; such a frame is still listed and
  // returned, with null pData, so callers must check the data as well as the frame.
  DWORD need = need64 > 0xFFFFFFFFull / TESK_PAGE_SIZE ? 0 : static_cast<DWORD>(need64);
  _frame* f = new (std::nothrow) _frame;
  if (!f) {
    Lock.Unlock();
    return nullptr;
  }
  f->pHeap = this;
  bool placed = false;
  if (need && dwPageCount && dwPagesInUse + need <= dwPageCount) {
    DWORD run = 0;
    for (DWORD i = 0; i < dwPageCount; ++i) {
      run = pPageUse[i] ? 0 : run + 1;
      if (run == need) {
        // Page i ends the run: with page 0 taken and 1 and 2 free, a need of 2 is met at i = 2, so
        // first = 1.
        DWORD first = i + 1 - need;
        std::memset(pPageUse + first, 1, need);
        f->dwFirstPage = first;
        f->dwPageCount = need;
        f->pData = pPages + static_cast<std::size_t>(first) * TESK_PAGE_SIZE;
        dwPagesInUse += need;
        if (dwPagesInUse > dwPeakPages) dwPeakPages = dwPagesInUse;
        placed = true;
        break;
      }
    }
  }
  // Enough free pages in total may still be scattered, in which case the scan places nothing and
  // the frame ends up here.
  if (!placed) {
    f->dwFirstPage = 0;
    f->dwPageCount = need;
    f->pData = nullptr;
    for (SPARE_BLOCK& spare : aSpares) {
      if (need && spare.pData && spare.dwPages == need) {
        f->pData = spare.pData;
        spare = SPARE_BLOCK{};
        break;
      }
    }
    if (!f->pData && need) f->pData = std::malloc(static_cast<std::size_t>(need) * TESK_PAGE_SIZE);
    f->bGeneral = true;
  }
  f->pNext = pFrames;
  if (pFrames) pFrames->pPrev = f;
  pFrames = f;
  Lock.Unlock();
  return f;
}

bool _heap::DestroyFrame(_frame* frame) {
  Lock.Lock();
  _frame* f = pFrames;
  while (f && f != frame) f = f->pNext;
  if (!f) {
    Lock.Unlock();
    TESK_ASSERT_BOX("CMemMgr::_heap::DestroyFrame()", "unreachable code reached");
    return false;
  }
  if (f->pPrev)
    f->pPrev->pNext = f->pNext;
  else
    pFrames = f->pNext;
  if (f->pNext) f->pNext->pPrev = f->pPrev;
  f->pPrev = f->pNext = nullptr;
  if (f->bGeneral) {
    bool kept = false;
    for (SPARE_BLOCK& spare : aSpares) {
      // The first empty slot takes the block if it has at most 256 pages; kept stops later slots
      // from taking it too.
      if (!kept && !spare.pData && f->pData && f->dwPageCount <= SPARE_MAX_PAGES) {
        spare = SPARE_BLOCK{f->pData, f->dwPageCount};
        kept = true;
      }
    }
    if (!kept) std::free(f->pData);
  } else {
    std::memset(pPageUse + f->dwFirstPage, 0, f->dwPageCount);
    dwPagesInUse -= f->dwPageCount;
  }
  f->pData = nullptr;
  Lock.Unlock();
  return true;
}

bool _heap::ReleaseFrame(_frame* frame) {
  if (!DestroyFrame(frame)) return false;
  frame->bReleased = true;
  delete frame;
  return true;
}

bool _heap::HasFrame(const _frame* frame) {
  Lock.Lock();
  bool found = false;
  for (_frame* f = pFrames; f; f = f->pNext) {
    if (f == frame) {
      found = true;
      break;
    }
  }
  Lock.Unlock();
  return found;
}

// ---- manager ----

CMemMgr::CMemMgr() { m_pBlocks = new CHeapBlock; }

CMemMgr::~CMemMgr() { DestroyAll(); }

void CMemMgr::DestroyAll() {
  std::lock_guard<std::mutex> g(m_Mutex);
  while (m_pBlocks) {
    CHeapBlock* b = m_pBlocks;
    m_pBlocks = b->pNext;
    for (_heap& h : b->aHeaps) {
      if (h.bCreated) h.Destroy();
    }
    delete b;
  }
}

// The caller must hold m_Mutex, which is not recursive: calling FindHeap from a method that holds
// it would deadlock.
_heap* CMemMgr::FindLocked(const char* name) {
  if (!name) return nullptr;
  for (CHeapBlock* b = m_pBlocks; b; b = b->pNext) {
    for (_heap& h : b->aHeaps) {
      if (h.bCreated && HeapNameCompare(h.szName, name) == 0) return &h;
    }
  }
  return nullptr;
}

// The heap whose frame list holds `frame`, found by address only, so that a
// frame record that is gone is never read.
_heap* CMemMgr::OwnerLocked(const _frame* frame) {
  if (!frame) return nullptr;
  for (CHeapBlock* b = m_pBlocks; b; b = b->pNext) {
    for (_heap& h : b->aHeaps) {
      if (h.bCreated && h.HasFrame(frame)) return &h;
    }
  }
  return nullptr;
}

bool CMemMgr::FindHeap(const char* name, _heap** out) {
  std::lock_guard<std::mutex> g(m_Mutex);
  _heap* h = FindLocked(name);
  if (out) *out = h;
  return h != nullptr;
}

bool CMemMgr::CreateHeap(const char* name, DWORD size) {
  std::lock_guard<std::mutex> g(m_Mutex);
  if (!name || FindLocked(name)) return false;
  CHeapBlock* block = m_pBlocks;
  while (block && block->dwUsed >= TESK_HEAPS_PER_BLOCK) block = block->pNext;
  if (!block) {
    block = new (std::nothrow) CHeapBlock;
    if (!block) return false;
    // Blocks are linked, never moved, so _heap pointers into older blocks stay valid.
    block->pNext = m_pBlocks;
    m_pBlocks = block;
  }
  for (_heap& h : block->aHeaps) {
    if (h.bCreated) continue;
    if (!h.Create(name, size)) return false;
    ++block->dwUsed;
    return true;
  }
  return false;
}

bool CMemMgr::DestroyHeap(const char* name) {
  std::lock_guard<std::mutex> g(m_Mutex);
  _heap* h = FindLocked(name);
  if (!h) return false;
  h->Destroy();
  for (CHeapBlock* b = m_pBlocks; b; b = b->pNext) {
    // The block is found by address, since a heap holds no link to it; its count must fall or
    // CreateHeap could pass over the emptied slot.
    if (h >= b->aHeaps && h < b->aHeaps + TESK_HEAPS_PER_BLOCK) {
      --b->dwUsed;
      break;
    }
  }
  return true;
}

_frame* CMemMgr::AllocFrame(const char* heap, DWORD size) {
  std::lock_guard<std::mutex> g(m_Mutex);
  _heap* h = FindLocked(heap);
  return h ? h->AllocFrame(size) : nullptr;
}

// A frame that no heap lists gives false here, before DestroyFrame's assertion could be reached.
bool CMemMgr::ReleaseFrame(_frame* frame) {
  std::lock_guard<std::mutex> g(m_Mutex);
  _heap* h = OwnerLocked(frame);
  return h ? h->ReleaseFrame(frame) : false;
}

bool CMemMgr::IsFrameValid(const _frame* frame) {
  std::lock_guard<std::mutex> g(m_Mutex);
  return OwnerLocked(frame) != nullptr;
}

}  // namespace tesk
