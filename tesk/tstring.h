// Owned, NUL-terminated character buffers taken in 64-byte cells from the
// module's string pool (1 MB chunks of heap "default"); requests above 1 MB
// go to the general allocator. Every copy owns its own buffer.
#pragma once

#include <mutex>
#include <vector>

#include "platform/system/types.h"
#include "tesk/cellpool.h"
#include "tesk/memmgr.h"

// Hidden in every module that carries the library, so each keeps its own
// heaps and string pool even where templates and inline code are shared.
#pragma GCC visibility push(hidden)

namespace tesk {

inline constexpr DWORD TESK_STRING_CELL = 64;
inline constexpr DWORD TESK_STRING_CHUNK_CELLS = 16384;
inline constexpr DWORD TESK_STRING_LARGE = 0x100000;

class CString;

class CStringAlloc {
 public:
  CStringAlloc();
  ~CStringAlloc();
  CStringAlloc(const CStringAlloc&) = delete;
  CStringAlloc& operator=(const CStringAlloc&) = delete;

  // Gives `s` a zeroed buffer of at least `size` bytes. A buffer that is
  // already large enough stays with its text; otherwise the old text is lost.
  void Alloc(DWORD size, CString& s);
  void Free(CString& s);
  // Free for many strings under one lock (a parse gives back a string per
  // token at once).
  void FreeAll(CString* const* strings, std::size_t count);

  DWORD GetChunkCount();

 private:
  struct CHUNK {
    CCellPool* pPool;
    _frame* pFrame;
    BYTE* pData;
    CHUNK* pNext;
  };
  CHUNK* AddChunk();
  // Under the mutex: gives the buffer of `s` back (to the spares when it is
  // a single pooled cell and there is room).
  void FreeLocked(CString& s);
  CELL_RECORD* TakeRun(DWORD cells, CHUNK** chunk);
  void ReturnSpares();

  CHUNK* m_pChunks = nullptr;
  std::mutex m_Mutex;
  // Single cells given back lately, handed out again first (last in, first
  // out), so the many short strings of a parse neither walk a pool's free
  // list nor touch cold cells. They stay taken in their pools until a
  // request finds no room anywhere, which first gives them all back.
  struct SPARE {
    CELL_RECORD* pRun;
    char* pBuffer;
  };
  static constexpr DWORD SPARE_CELLS = TESK_STRING_CHUNK_CELLS;
  std::vector<SPARE> m_Spares;
};

// The module's string pool (built by the start-up counter below).
CStringAlloc& StringAlloc();

class CString {
 public:
  CString();
  CString(const CString& other);
  // Takes the other's buffer; the other is left empty (without a buffer).
  CString(CString&& other) noexcept { Swap(other); }
  CString(const char* text);  // NOLINT: converts like the text it holds
  // A string without a buffer yet, as one left by a move: it reads as "" and
  // takes a buffer at its first Assign or Append. For records that mostly
  // receive their text by Swap, so no cell is taken only to be given back.
  struct Unallocated {};
  explicit CString(Unallocated) noexcept {}
  ~CString() {
    if (m_pBuffer) StringAlloc().Free(*this);
  }
  CString& operator=(const CString& other) { return Assign(other.GetData()); }
  CString& operator=(CString&& other) noexcept {
    Swap(other);
    return *this;
  }
  CString& operator=(const char* text) { return Assign(text); }

  CString& Assign(const char* text);
  // Assign of a text whose length is known: `length` bytes, none of them
  // NUL, then the terminator.
  CString& Assign(const char* text, DWORD length);
  CString& Append(const char* text);
  char GetAt(DWORD index) const { return GetData()[index]; }
  const char* GetData() const { return m_pBuffer ? m_pBuffer : ""; }
  DWORD GetLength() const;
  CString& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  DWORD GetCapacity() const { return m_dwCapacity; }
  bool IsLarge() const { return m_bLarge; }
  void Swap(CString& other) noexcept {
    CELL_RECORD* run = m_pRun;
    char* buf = m_pBuffer;
    DWORD cap = m_dwCapacity;
    bool large = m_bLarge;
    m_pRun = other.m_pRun;
    m_pBuffer = other.m_pBuffer;
    m_dwCapacity = other.m_dwCapacity;
    m_bLarge = other.m_bLarge;
    other.m_pRun = run;
    other.m_pBuffer = buf;
    other.m_dwCapacity = cap;
    other.m_bLarge = large;
  }

 private:
  friend class CStringAlloc;
  CELL_RECORD* m_pRun = nullptr;
  char* m_pBuffer = nullptr;
  DWORD m_dwCapacity = 0;
  bool m_bLarge = false;
};

// Start-up counter of the string pool (after the heap manager's, which this
// header includes first, so the pool goes before the heaps at exit).
struct CStringAllocInit {
  CStringAllocInit();
  ~CStringAllocInit();
};
static CStringAllocInit s_TeskStringAllocInit;

}  // namespace tesk

#pragma GCC visibility pop
