// The patch worker's start event and cancel flag: the worker waits until the
// dialog releases it or the user cancels; the flag stays set for the work
// to look at between its steps.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>

class CPatchStartGate {
 public:
  // Releases the waiting worker, unless the cancel flag is set.
  void Signal();
  // Sets the cancel flag and wakes a worker still waiting.
  void Cancel();
  // Waits for the release or a cancel and takes the release; false after a
  // cancel.
  bool Wait();

  bool IsCancelled() const { return m_bCancel.load(); }
  // For work that polls the flag itself (a transfer under way).
  const std::atomic<bool>& CancelFlag() const { return m_bCancel; }

 private:
  std::atomic<bool> m_bCancel{false};
  std::mutex m_Mutex;
  std::condition_variable m_Event;
  bool m_bSignalled = false;
};
