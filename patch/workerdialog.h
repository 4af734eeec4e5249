// The dialog both patch programs run around their procedure: the worker
// thread starts once the dialog is set up and waits until the window was
// first drawn; a cancel asks first, and the dialog then ends at once when the
// worker never started its work, else when the worker has ended. The
// procedure lives here, so the worker is joined before it goes.
#pragma once
#include <thread>
#include <utility>

#include "patch/dialoghost.h"
#include "patch/patchtexts.h"
#include "platform/window/msgbox.h"

template <class Procedure>
class CPatchWorkerDialog : public CPatchDialogHandler {
 public:
  // The result when the game is not installed.
  static constexpr int kNotInstalled = -1;

  ~CPatchWorkerDialog() override {
    if (m_Worker.joinable()) m_Worker.join();
  }

  void OnInitDialog() override {
    m_Host.SetBarPos(IDC_FILE_BAR, 0);
    m_Host.SetBarPos(IDC_TOTAL_BAR, 0);
    if (!Prepare()) {
      m_Host.MessageBox(PatchTexts::kNotInstalled, PatchTexts::kErrorCaption, plat::MB_ICONERROR);
      m_nResult = kNotInstalled;
      m_Host.EndDialog(1);
      return;
    }
    m_Worker = std::thread([this] {
      (m_Procedure.*m_ThreadProc)();
      m_Host.PostWorkerEnded();
    });
  }

  void OnFirstPaint() override {
    if (!m_bFirstPaint) return;
    m_bFirstPaint = false;
    m_bReleased = !m_Procedure.IsCancelled();
    (m_Procedure.*m_SignalStart)();
  }

  void OnCancel() override {
    if (m_bCancelling) return;
    if (m_Host.MessageBox(PatchTexts::kCancelQuestion, PatchTexts::kWarningCaption, plat::MB_YESNO | plat::MB_ICONWARNING) !=
        plat::IDYES)
      return;
    m_bCancelling = true;
    m_Procedure.Cancel();
    // A worker that never started its work wakes and ends at once; one at
    // work ends the dialog when it has ended.
    if (!m_bReleased || m_bWorkerEnded) m_Host.EndDialog(plat::IDCANCEL);
  }

  void OnWorkerEnded() override {
    m_bWorkerEnded = true;
    if (m_bCancelling) m_Host.EndDialog(plat::IDCANCEL);
  }

  void OnPatchMessage(int message) override {
    if (!ShowResult(message)) return;
    m_nResult = message;
    m_Host.EndDialog(1);
  }

  // The result message handled (or kNotInstalled), for the exit status.
  int GetResult() const { return m_nResult; }

 protected:
  // A step of the procedure without arguments.
  using Step = void (Procedure::*)();

  // threadProc runs on the worker; signalStart releases it. The procedure
  // is made from the host and `args`.
  template <class... Args>
  CPatchWorkerDialog(CPatchDialogHost& host, Step threadProc, Step signalStart, Args&&... args)
      : m_Host(host),
        m_Procedure(host, std::forward<Args>(args)...),
        m_ThreadProc(threadProc),
        m_SignalStart(signalStart) {}

  // Finds the game and empties the patch folder; false when the game is
  // not installed.
  virtual bool Prepare() = 0;
  // The box of a result message; false for a message that is none.
  virtual bool ShowResult(int message) = 0;

  CPatchDialogHost& m_Host;
  Procedure m_Procedure;

 private:
  Step m_ThreadProc;
  Step m_SignalStart;
  std::thread m_Worker;
  bool m_bFirstPaint = true, m_bReleased = false, m_bCancelling = false, m_bWorkerEnded = false;
  int m_nResult = 0;
};
