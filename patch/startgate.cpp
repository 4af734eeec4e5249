/*
 * Holds a worker back until it is released or cancelled; both flags are set under the mutex, so no
 * wake-up falls between Wait's test and its sleep.
 */
#include "patch/startgate.h"

void CPatchStartGate::Signal() {
  if (m_bCancel.load()) return;
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_bSignalled = true;
  m_Event.notify_one();
}

void CPatchStartGate::Cancel() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_bCancel.store(true);
  m_Event.notify_one();
}

bool CPatchStartGate::Wait() {
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Event.wait(lock, [this] { return m_bSignalled || m_bCancel.load(); });
    m_bSignalled = false;
  }
  return !m_bCancel.load();
}
