// A mutex that its owning thread may lock again: the count of nested locks is
// kept, and the last unlock of the owner releases the underlying mutex.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/system/types.h"

// For classes of a module that derive from or hold the library's classes
// (the language definitions of a script compiler): keeps them as private to
// the module as the library itself.
#define TESK_LOCAL __attribute__((visibility("hidden")))

// Hidden in every module that carries the library, so each keeps its own
// heaps and string pool even where templates and inline code are shared.
#pragma GCC visibility push(hidden)

namespace tesk {

inline constexpr DWORD TESK_INFINITE = 0xFFFFFFFFu;

class CMutex {
 public:
  CMutex();
  virtual ~CMutex();
  CMutex(const CMutex&) = delete;
  CMutex& operator=(const CMutex&) = delete;

  // Waits at most `timeout` milliseconds (TESK_INFINITE: no limit).
  bool Lock(DWORD timeout = TESK_INFINITE);
  // Only the owning thread may unlock; anyone else is refused (false).
  bool Unlock();

  DWORD GetRecursionCount() const { return m_dwCount.load(std::memory_order_relaxed); }
  DWORD GetOwner() const { return m_dwOwner.load(std::memory_order_relaxed); }

  // The calling thread's id as this class records owners (never 0).
  static DWORD CurrentThreadId();

 private:
  std::timed_mutex m_Mutex;
  std::atomic<DWORD> m_dwCount{0};
  std::atomic<DWORD> m_dwOwner{0};
};

}  // namespace tesk

#pragma GCC visibility pop
