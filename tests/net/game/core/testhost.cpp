/*
 * Steps a game server and client in one loop on a worker thread. Do() queues a function under the
 * mutex and sleeps until the loop has run it ahead of a frame. WaitFor() repeats that until a
 * condition holds or time runs out. Neither may be called from queued work, which would block the
 * loop it waits on.
 */
#include "tests/net/game/core/testhost.h"

#include <chrono>

#include "net/game/ccmanager.h"
#include "net/game/csmanager.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "tests/patience.h"

namespace nettest {

CTestHost::CTestHost(const SHostOptions& options) : m_bProcessLoading(options.processLoading) {
  NET_GlobalInit();
  if (options.prepare) options.prepare();
  NET_bInitialized = true;
  NET_bLocalGame = true;
  NET_profile.Read();
  bServerSystem = 1;
  m_bStarted = Server_Init() == 1 && Client_Init(nullptr) == 1;
  if (m_bStarted && options.addBot) Server_AddBot(1);
  m_Thread = std::thread([this] { Run(); });
}

CTestHost::~CTestHost() {
  m_bRunning = false;
  // The loop must end before the release calls, or a frame could still use what they tear down.
  m_Thread.join();
  NET_Release();
  NET_GlobalRelease();
}

void CTestHost::Do(const std::function<void()>& f) {
  std::atomic<bool> done{false};
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The references stay valid because Do() does not return until done is set.
    m_Work.push_back([&] {
      f();
      done = true;
    });
  }
  while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

bool CTestHost::WaitFor(const std::function<bool()>& condition, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(seconds));
  while (std::chrono::steady_clock::now() < end) {
    bool ok = false;
    Do([&] { ok = condition(); });
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void CTestHost::Run() {
  while (m_bRunning) {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      // Emptying the queue here lets the work run without holding the lock.
      work.swap(m_Work);
    }
    for (auto& w : work) w();
    NET_BeginFrame();
    if (m_bProcessLoading) NET_ProcessLoading();
    Server_Frame();
    Client_Read();
    Client_Write();
    NET_EndFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace nettest
