// A game hosted in the test's own process, run frame after frame on a
// thread of its own, for the tests in which a real program joins it. The
// test asks it questions and gives it work through Do() and WaitFor().
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace nettest {

struct SHostOptions {
  // Called before the server starts (e.g. to fill the room's settings).
  std::function<void()> prepare;
  // A computer player in slot 1.
  bool addBot = true;
  // The host's own loaders run each frame too (a process without data:
  // each loader ends at once).
  bool processLoading = false;
};

class CTestHost {
 public:
  explicit CTestHost(const SHostOptions& options = {});
  ~CTestHost();
  CTestHost(const CTestHost&) = delete;
  CTestHost& operator=(const CTestHost&) = delete;

  bool Started() const { return m_bStarted; }
  // Runs f on the host's thread between two frames and waits for it.
  void Do(const std::function<void()>& f);
  // Waits until the condition (asked on the host's thread) holds; false
  // when it does not within the patience of that many seconds.
  bool WaitFor(const std::function<bool()>& condition, double seconds);

 private:
  void Run();

  bool m_bStarted = false;
  bool m_bProcessLoading = false;
  std::atomic<bool> m_bRunning{true};
  std::mutex m_Mutex;
  std::vector<std::function<void()>> m_Work;
  std::thread m_Thread;
};

}  // namespace nettest
