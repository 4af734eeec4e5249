// Named heaps: each heap is one block of 16 KB pages allocated once, out of
// which callers take frames (runs of whole pages). A frame the pages cannot
// hold comes from the general allocator and still belongs to the heap, so
// destroying the heap frees it too. One manager per module.
#pragma once

#include <mutex>

#include "platform/system/types.h"
#include "tesk/mutex.h"

// Hidden in every module that carries the library, so each keeps its own
// heaps and string pool even where templates and inline code are shared.
#pragma GCC visibility push(hidden)

namespace tesk {

inline constexpr DWORD TESK_PAGE_SIZE = 16384;
inline constexpr DWORD TESK_HEAPS_PER_BLOCK = 32;
inline constexpr DWORD TESK_HEAP_NAME_SIZE = 128;
inline constexpr DWORD TESK_DEFAULT_HEAP_SIZE = 0x80000;

struct _heap;

struct _frame {
  _heap* pHeap = nullptr;
  DWORD dwFirstPage = 0;
  DWORD dwPageCount = 0;
  void* pData = nullptr;
  _frame* pPrev = nullptr;
  _frame* pNext = nullptr;
  bool bReleased = false;
  bool bGeneral = false;  // memory from the general allocator

  // The data while the frame is valid, otherwise null. Takes the manager's
  // and the heap's locks: fetch it once and keep the pointer.
  void* GetData();
};

struct _heap {
  char szName[TESK_HEAP_NAME_SIZE] = {};
  DWORD dwSize = 0;
  DWORD dwPageCount = 0;
  DWORD dwPagesInUse = 0;
  DWORD dwPeakPages = 0;
  bool bCreated = false;
  BYTE* pPages = nullptr;
  BYTE* pPageUse = nullptr;
  _frame* pFrames = nullptr;  // newest first
  CMutex Lock;
  // Blocks of general frames given back lately, kept for the next general
  // frames of their size: a parse takes and gives back the same few large
  // frames every time, and a fresh block costs page faults (and under the
  // sanitizers a mapping and its shadow) each time.
  static constexpr int SPARE_BLOCKS = 4;
  static constexpr DWORD SPARE_MAX_PAGES = 0x400000 / TESK_PAGE_SIZE;
  struct SPARE_BLOCK {
    void* pData = nullptr;
    DWORD dwPages = 0;
  };
  SPARE_BLOCK aSpares[SPARE_BLOCKS];

  bool Create(const char* name, DWORD size);
  void Destroy();
  _frame* AllocFrame(DWORD size);
  bool DestroyFrame(_frame* frame);
  bool ReleaseFrame(_frame* frame);
  bool HasFrame(const _frame* frame);
};

struct CHeapBlock {
  _heap aHeaps[TESK_HEAPS_PER_BLOCK];
  CHeapBlock* pNext = nullptr;
  DWORD dwUsed = 0;
};

class CMemMgr {
 public:
  CMemMgr();
  virtual ~CMemMgr();
  CMemMgr(const CMemMgr&) = delete;
  CMemMgr& operator=(const CMemMgr&) = delete;

  bool FindHeap(const char* name, _heap** out);
  bool CreateHeap(const char* name, DWORD size);
  bool DestroyHeap(const char* name);
  _frame* AllocFrame(const char* heap, DWORD size);
  bool ReleaseFrame(_frame* frame);
  bool IsFrameValid(const _frame* frame);
  virtual void DestroyAll();

 private:
  _heap* FindLocked(const char* name);
  _heap* OwnerLocked(const _frame* frame);

  CHeapBlock* m_pBlocks = nullptr;
  std::mutex m_Mutex;
};

// The module's manager (built by the start-up counter below).
CMemMgr& MemMgr();

// Heap names compare without letter case; a double-byte character (lead byte
// 0x81-0xFE) compares as one unit.
int HeapNameCompare(const char* a, const char* b);

// Start-up counter: every translation unit that includes this header counts
// itself in; the first builds the manager, each asks for heap "default", the
// last one out destroys "default" and the manager.
struct CMemMgrInit {
  CMemMgrInit();
  ~CMemMgrInit();
};
static CMemMgrInit s_TeskMemMgrInit;

}  // namespace tesk

#pragma GCC visibility pop
