/*
 * Implements the string pool and the strings that draw on it. A string asks Alloc for room and
 * writes into the buffer it gets. Alloc serves single cells from the spares, other runs from the
 * chunks, and adds a chunk when both fail; large requests bypass all of this and use calloc. One
 * mutex guards the chunks and the spares, but not the strings themselves. A string whose request
 * fails may be left without a buffer and then reads as empty, so the text methods check the buffer
 * again after asking for one.
 */
#include "tesk/tstring.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tesk/tesk_assert.h"

namespace tesk {
namespace {

// Raw bytes need no constructor, so the first counter to start, in whichever source file, can
// build the pool here, and the last one to go destroys it.
alignas(CStringAlloc) unsigned char g_AllocStorage[sizeof(CStringAlloc)];
int g_nAllocUsers = 0;

}  // namespace

CStringAlloc& StringAlloc() { return *std::launder(reinterpret_cast<CStringAlloc*>(g_AllocStorage)); }

CStringAllocInit::CStringAllocInit() {
  if (g_nAllocUsers++ == 0) new (g_AllocStorage) CStringAlloc();
}

CStringAllocInit::~CStringAllocInit() {
  if (g_nAllocUsers == 1) StringAlloc().~CStringAlloc();
  --g_nAllocUsers;
}

// ---- pool ----

CStringAlloc::CStringAlloc() {
  if (!AddChunk()) TESK_ASSERT_BOX("CStringAlloc::CStringAlloc()", "unknown error occured (overflow?)");
}

CStringAlloc::~CStringAlloc() {
  std::lock_guard<std::mutex> g(m_Mutex);
  // The chunks' data frames stay in heap "default" until that heap goes.
  while (m_pChunks) {
    CHUNK* c = m_pChunks;
    m_pChunks = c->pNext;
    delete c->pPool;
    delete c;
  }
}

// Apart from the constructor, callers hold m_Mutex. The new chunk goes to the head of the list, so
// TakeRun tries it first.
CStringAlloc::CHUNK* CStringAlloc::AddChunk() {
  _frame* frame = MemMgr().AllocFrame("default", TESK_STRING_CHUNK_CELLS * TESK_STRING_CELL);
  BYTE* data = frame ? static_cast<BYTE*>(frame->GetData()) : nullptr;
  if (!data) {
    if (frame) MemMgr().ReleaseFrame(frame);
    return nullptr;
  }
  auto* c = new (std::nothrow) CHUNK{nullptr, frame, data, m_pChunks};
  if (!c) return nullptr;
  c->pPool = new CCellPool(TESK_STRING_CHUNK_CELLS);
  m_pChunks = c;
  return c;
}

DWORD CStringAlloc::GetChunkCount() {
  std::lock_guard<std::mutex> g(m_Mutex);
  DWORD n = 0;
  for (CHUNK* c = m_pChunks; c; c = c->pNext) ++n;
  return n;
}

CELL_RECORD* CStringAlloc::TakeRun(DWORD cells, CHUNK** chunk) {
  for (CHUNK* c = m_pChunks; c; c = c->pNext) {
    if (CELL_RECORD* run = c->pPool->Alloc(cells)) {
      *chunk = c;
      return run;
    }
  }
  return nullptr;
}

void CStringAlloc::ReturnSpares() {
  while (!m_Spares.empty()) {
    CELL_RECORD* run = m_Spares.back().pRun;
    m_Spares.pop_back();
    run->pPool->Free(run);
  }
}

void CStringAlloc::Alloc(DWORD size, CString& s) {
  // The zero test matters for a request of 0 bytes: without it, a string with no buffer would pass
  // as large enough and get none.
  if (s.m_dwCapacity != 0 && s.m_dwCapacity >= size) return;
  // The limit is exactly one chunk: 0x100000 / 64 = 16384 cells. The largest pooled request
  // therefore still fits a fresh chunk; keep the three constants in step.
  if (size > TESK_STRING_LARGE) {
    Free(s);
    s.m_pBuffer = static_cast<char*>(std::calloc(size, 1));
    if (!s.m_pBuffer) return;
    s.m_dwCapacity = size;
    s.m_bLarge = true;
    return;
  }
  // Rounds up to whole cells: 64 bytes take 1 cell, 65 take 2 and give a capacity of 128.
  DWORD cells = (size + TESK_STRING_CELL - 1) / TESK_STRING_CELL;
  if (cells == 0) cells = 1;
  if (s.m_bLarge) Free(s);
  std::unique_lock<std::mutex> g(m_Mutex);
  FreeLocked(s);
  if (cells == 1 && !m_Spares.empty()) {
    SPARE spare = m_Spares.back();
    m_Spares.pop_back();
    g.unlock();
    s.m_pRun = spare.pRun;
    s.m_pBuffer = spare.pBuffer;
    s.m_dwCapacity = TESK_STRING_CELL;
    std::memset(s.m_pBuffer, 0, TESK_STRING_CELL);
    return;
  }
  CHUNK* chunk = nullptr;
  CELL_RECORD* run = TakeRun(cells, &chunk);
  // Spares still count as taken in their pools, so they may be what blocks a longer run. Giving
  // them back and searching again comes before the cost of another chunk.
  if (!run && !m_Spares.empty()) {
    ReturnSpares();
    run = TakeRun(cells, &chunk);
  }
  if (!run) {
    chunk = AddChunk();
    if (!chunk) {
      // The box waits for an answer, so the lock is dropped first; otherwise other threads' pool
      // requests would wait with it.
      g.unlock();
      TESK_ASSERT_BOX("CStringAlloc::Alloc()", "out of memory");
      return;
    }
    run = chunk->pPool->Alloc(cells);
    if (!run) return;
  }
  // The run now belongs to this string alone, so clearing it needs no lock.
  g.unlock();
  s.m_pRun = run;
  // A run's index in its pool is also its cell number in the chunk's data: index 3 starts at byte
  // 192.
  s.m_pBuffer =
      reinterpret_cast<char*>(chunk->pData + static_cast<std::size_t>(TESK_STRING_CELL) * chunk->pPool->GetIndex(run));
  s.m_dwCapacity = cells * TESK_STRING_CELL;
  std::memset(s.m_pBuffer, 0, s.m_dwCapacity);
}

// Clears the fields as well, so freeing the same string twice does nothing the second time.
void CStringAlloc::FreeLocked(CString& s) {
  if (!s.m_pBuffer || s.m_bLarge) return;
  if (s.m_pRun) {
    if (s.m_dwCapacity == TESK_STRING_CELL && m_Spares.size() < SPARE_CELLS) {
      m_Spares.push_back(SPARE{s.m_pRun, s.m_pBuffer});
    } else {
      s.m_pRun->pPool->Free(s.m_pRun);
    }
  }
  s.m_dwCapacity = 0;
  s.m_pRun = nullptr;
  s.m_pBuffer = nullptr;
}

void CStringAlloc::Free(CString& s) {
  if (!s.m_pBuffer) return;
  if (s.m_bLarge) {
    std::free(s.m_pBuffer);
    s.m_dwCapacity = 0;
    s.m_pBuffer = nullptr;
    s.m_pRun = nullptr;
    s.m_bLarge = false;
    return;
  }
  std::lock_guard<std::mutex> g(m_Mutex);
  FreeLocked(s);
}

void CStringAlloc::FreeAll(CString* const* strings, std::size_t count) {
  std::lock_guard<std::mutex> g(m_Mutex);
  for (std::size_t i = 0; i < count; ++i) {
    // Free cannot be called from here: it would lock m_Mutex again, and std::mutex is not
    // recursive. Large buffers are released in place because FreeLocked skips them.
    CString& s = *strings[i];
    if (!s.m_pBuffer) continue;
    if (s.m_bLarge) {
      std::free(s.m_pBuffer);
      s.m_dwCapacity = 0;
      s.m_pBuffer = nullptr;
      s.m_pRun = nullptr;
      s.m_bLarge = false;
    } else {
      FreeLocked(s);
    }
  }
}

// ---- string ----

CString::CString() { StringAlloc().Alloc(1, *this); }

CString::CString(const CString& other) {
  // As Assign on a string without a buffer, with one request of the size
  // the text needs (Assign would take one cell first).
  std::size_t len = std::strlen(other.GetData());
  StringAlloc().Alloc(static_cast<DWORD>(len + 1), *this);
  if (m_pBuffer) std::memcpy(m_pBuffer, other.GetData(), len + 1);
}

CString::CString(const char* text) { Assign(text); }

DWORD CString::GetLength() const { return m_pBuffer ? static_cast<DWORD>(std::strlen(m_pBuffer)) : 0; }

CString& CString::Assign(const char* text) {
  if (!m_pBuffer) StringAlloc().Alloc(1, *this);
  if (!m_pBuffer) return *this;
  if (!text) {
    m_pBuffer[0] = '\0';
    return *this;
  }
  std::size_t len = std::strlen(text);
  // With 63 characters in a 64-byte buffer this calls Alloc, which returns at once because 64
  // bytes are enough. From 64 characters on, the buffer is replaced and its old text dropped.
  if (len + 1 >= m_dwCapacity) {
    // A text inside this buffer always fits, so only outside text can make
    // the buffer move.
    StringAlloc().Alloc(static_cast<DWORD>(len + 1), *this);
    if (!m_pBuffer) return *this;
  }
  std::memmove(m_pBuffer, text, len + 1);
  return *this;
}

CString& CString::Assign(const char* text, DWORD length) {
  if (!text) return Assign(nullptr);
  if (!m_pBuffer) StringAlloc().Alloc(1, *this);
  if (!m_pBuffer) return *this;
  if (static_cast<std::size_t>(length) + 1 >= m_dwCapacity) {
    StringAlloc().Alloc(length + 1, *this);
    if (!m_pBuffer) return *this;
  }
  // The source needs no terminator and may overlap this buffer, hence memmove and the NUL written
  // afterwards.
  std::memmove(m_pBuffer, text, length);
  m_pBuffer[length] = '\0';
  return *this;
}

CString& CString::Append(const char* text) {
  if (!text) return *this;
  if (!m_pBuffer) return Assign(text);
  std::size_t old = std::strlen(m_pBuffer);
  std::size_t add = std::strlen(text);
  std::size_t total = old + add + 1;
  if (m_dwCapacity < total) {
    // Build the result in a new buffer while the old one (which `text` may
    // point into) is still alive.
    CString grown;
    StringAlloc().Alloc(static_cast<DWORD>(total), grown);
    if (!grown.m_pBuffer) return *this;
    std::memcpy(grown.m_pBuffer, m_pBuffer, old);
    std::memcpy(grown.m_pBuffer + old, text, add);
    grown.m_pBuffer[total - 1] = '\0';
    Swap(grown);
    return *this;
  }
  // Both lengths were measured before this move, because it overwrites the old terminator.
  // Appending "ab" to itself copies 2 bytes to offset 2, then ends the text at 4.
  std::memmove(m_pBuffer + old, text, add);
  m_pBuffer[old + add] = '\0';
  return *this;
}

CString& CString::Format(const char* format, ...) {
  if (!format) format = "";
  va_list ap;
  va_start(ap, format);
  // Measuring uses up an argument list, so it works on a copy and leaves the first for the real
  // formatting.
  va_list probe;
  va_copy(probe, ap);
  int need = std::vsnprintf(nullptr, 0, format, probe);
  va_end(probe);
  if (need < 0) {
    va_end(ap);
    Assign("");
    return *this;
  }
  // Formatted into a fresh buffer first: an argument may point into ours.
  std::size_t size = static_cast<std::size_t>(need) + 1;
  std::size_t minimum = std::strlen(format) + 1;
  CString out;
  StringAlloc().Alloc(static_cast<DWORD>(size > minimum ? size : minimum), out);
  if (!out.m_pBuffer) {
    va_end(ap);
    return *this;
  }
  std::vsnprintf(out.m_pBuffer, out.m_dwCapacity, format, ap);
  va_end(ap);
  out.m_pBuffer[out.m_dwCapacity - 1] = '\0';
  // Keeps the present buffer when it is large enough; otherwise the swap hands it to `out`, which
  // frees it on return.
  if (m_pBuffer && m_dwCapacity >= size && m_dwCapacity >= minimum) {
    std::memcpy(m_pBuffer, out.m_pBuffer, size);
  } else {
    Swap(out);
  }
  return *this;
}

}  // namespace tesk
