#include "tesk/mutex.h"

#include <unistd.h>

#include <chrono>

namespace tesk {

CMutex::CMutex() = default;
CMutex::~CMutex() = default;

DWORD CMutex::CurrentThreadId() { return static_cast<DWORD>(gettid()); }

bool CMutex::Lock(DWORD timeout) {
  DWORD me = CurrentThreadId();
  if (m_dwOwner.load(std::memory_order_relaxed) == me) {
    m_dwCount.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  if (timeout == TESK_INFINITE) {
    m_Mutex.lock();
  } else if (!m_Mutex.try_lock_for(std::chrono::milliseconds(timeout))) {
    return false;
  }
  m_dwOwner.store(me, std::memory_order_relaxed);
  m_dwCount.store(1, std::memory_order_relaxed);
  return true;
}

bool CMutex::Unlock() {
  // A thread that does not hold the mutex must not release it: the owner's
  // nesting would be lost and the mutex left in a state nobody can fix.
  if (m_dwOwner.load(std::memory_order_relaxed) != CurrentThreadId()) return false;
  if (m_dwCount.load(std::memory_order_relaxed) > 1) {
    m_dwCount.fetch_sub(1, std::memory_order_relaxed);
    return true;
  }
  m_dwCount.store(0, std::memory_order_relaxed);
  m_dwOwner.store(0, std::memory_order_relaxed);
  m_Mutex.unlock();
  return true;
}

}  // namespace tesk
