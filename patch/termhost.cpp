// The patch dialog on a terminal: the worker's texts are printed as they
// change, boxes are printed and answered by their default button, Ctrl+C
// stands for the cancel button.
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "patch/dialoghost.h"
#include "patch/notesview.h"
#include "platform/window/msgbox.h"

namespace {

// The signal handler only sets this flag, since it may not take a lock or print; the loop in
// DoModal looks at it.
volatile sig_atomic_t g_interrupted = 0;
void OnInterrupt(int) { g_interrupted = 1; }

// Handler calls run on the thread that called DoModal; the worker hands its calls over through
// m_Tasks. m_Mutex guards that queue, m_PrintMutex the output and the texts last printed.
class CTerminalDialogHost : public CPatchDialogHost {
 public:
  int DoModal(CPatchDialogHandler& handler, const std::string& caption) override {
    m_pHandler = &handler;
    m_DialogThread = std::this_thread::get_id();
    m_bEnded = false;
    std::printf("%s\n", caption.c_str());
    std::fflush(stdout);
    struct sigaction sa{}, old{};
    sa.sa_handler = OnInterrupt;
    sigaction(SIGINT, &sa, &old);
    handler.OnInitDialog();
    // OnInitDialog may already have ended the dialog. Otherwise the first paint follows at once,
    // as there is no window to wait for, and it is what releases the worker.
    if (!m_bEnded) handler.OnFirstPaint();
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_bEnded) {
      // The signal handler does not notify m_Wake, so the wait is cut at 100 ms and an interrupt
      // is noticed even when no task arrives.
      if (m_Tasks.empty()) m_Wake.wait_for(lock, std::chrono::milliseconds(100));
      if (g_interrupted) {
        g_interrupted = 0;
        lock.unlock();
        handler.OnCancel();
        lock.lock();
        continue;
      }
      if (m_Tasks.empty()) continue;
      std::function<void()> task = std::move(m_Tasks.front());
      m_Tasks.pop_front();
      // The task runs without the lock, so that the worker can queue more while it prints or shows
      // a box.
      lock.unlock();
      task();
      lock.lock();
    }
    sigaction(SIGINT, &old, nullptr);
    return m_nResult;
  }

  void EndDialog(int result) override {
    m_nResult = result;
    m_bEnded = true;
  }

  void SetControlText(int id, const std::string& text) override {
    std::lock_guard<std::mutex> lock(m_PrintMutex);
    // The status line and the count tell the story; the size texts change
    // with every piece received and are left out.
    if ((id == IDC_STATUS || id == IDC_COUNT_TEXT) && text != m_LastText[id == IDC_STATUS]) {
      m_LastText[id == IDC_STATUS] = text;
      std::printf("%s\n", text.c_str());
      std::fflush(stdout);
    }
  }

  void SetBarPos(int id, int pos) override {
    std::lock_guard<std::mutex> lock(m_PrintMutex);
    // Prints only when pos enters another ten: going from 38 to 41 prints [ 41%], going from 41 to
    // 47 prints nothing.
    if (id == IDC_TOTAL_BAR && pos / 10 != m_nLastTotal / 10) {
      std::printf("[%3d%%]\n", pos);
      std::fflush(stdout);
    }
    if (id == IDC_TOTAL_BAR) m_nLastTotal = pos;
  }

  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override {
    int answer = plat::DefaultAnswer(type);
    std::lock_guard<std::mutex> lock(m_PrintMutex);
    std::printf("[%s] %s%s\n", caption.c_str(), text.c_str(),
                (type & 0xF) == plat::MB_YESNO ? (answer == plat::IDYES ? " -> Yes" : " -> No") : "");
    std::fflush(stdout);
    return answer;
  }

  void SendPatchMessage(int message) override {
    // Waits until the handler has dealt with the message, so the worker goes on only afterwards.
    Invoke([this, message] { m_pHandler->OnPatchMessage(message); });
  }

  void ShowPatchNotes(const std::string& path) override {
    CPatchNotesView view;
    view.LoadLines(path);
    std::lock_guard<std::mutex> lock(m_PrintMutex);
    for (int i = 0; i < view.GetLineCount(); ++i) std::printf("  %s\n", view.GetLine(i)->text);
    std::fflush(stdout);
  }

  void PostWorkerEnded() override {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Queued without waiting, so the worker can finish even when the loop has already stopped.
    m_Tasks.push_back([this] { m_pHandler->OnWorkerEnded(); });
    m_Wake.notify_one();
  }

  bool IsGraphical() const override { return false; }

 private:
  // Runs fn on the dialog's thread and waits for it.
  void Invoke(std::function<void()> fn) {
    // On the dialog's own thread a queued task would be waited for by the very thread that must
    // run it, so fn runs directly.
    if (std::this_thread::get_id() == m_DialogThread) return fn();
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      // The task may refer to the locals of this call, because Invoke does not return before done
      // is set.
      m_Tasks.push_back([&] {
        fn();
        std::lock_guard<std::mutex> l(doneMutex);
        done = true;
        doneCv.notify_one();
      });
      m_Wake.notify_one();
    }
    std::unique_lock<std::mutex> l(doneMutex);
    doneCv.wait(l, [&] { return done; });
  }

  CPatchDialogHandler* m_pHandler = nullptr;
  std::thread::id m_DialogThread;
  std::mutex m_Mutex, m_PrintMutex;
  std::condition_variable m_Wake;
  std::deque<std::function<void()>> m_Tasks;
  bool m_bEnded = false;
  int m_nResult = 0;
  // The text last printed: [0] for the count, [1] for the status line.
  std::string m_LastText[2];
  int m_nLastTotal = 0;
};

}  // namespace

std::unique_ptr<CPatchDialogHost> CreateTerminalDialogHost() { return std::make_unique<CTerminalDialogHost>(); }

std::unique_ptr<CPatchDialogHost> CreatePatchDialogHost() {
  // A null host from GTK falls through to the terminal one.
  if (!plat::IsHeadless())
    if (auto gtk = CreateGtkDialogHost()) return gtk;
  return CreateTerminalDialogHost();
}
