// Refolio: the auto-patcher, started by the game (its current folder is the
// game folder) when the online lobby reports an old version.
#include <thread>

#include "patch/dialoghost.h"
#include "patch/gamestart.h"
#include "patch/patchtexts.h"
#include "patch/refolio.h"
#include "platform/msgbox.h"

namespace {

class CRefolioDlg : public CPatchDialogHandler {
 public:
  explicit CRefolioDlg(CPatchDialogHost& host) : m_Host(host), m_Refolio(host) {}
  ~CRefolioDlg() override {
    if (m_Worker.joinable()) m_Worker.join();
  }

  void OnInitDialog() override {
    m_Host.SetBarPos(IDC_FILE_BAR, 0);
    m_Host.SetBarPos(IDC_TOTAL_BAR, 0);
    if (m_Refolio.ReadSettings() == -1 || m_Refolio.PrepareLocalPaths() == -1) {
      m_Host.MessageBox(PatchTexts::kNotInstalled, PatchTexts::kErrorCaption, plat::MB_ICONERROR);
      m_Host.EndDialog(1);
      return;
    }
    m_Refolio.ClearPatchFolder();
    m_Worker = std::thread([this] {
      m_Refolio.PatchThreadProc();
      m_Host.PostWorkerEnded();
    });
  }

  void OnFirstPaint() override {
    if (m_bFirstPaint) {
      m_bFirstPaint = false;
      m_bReleased = !m_Refolio.IsCancelled();
      m_Refolio.SignalPatchStart();
    }
  }

  void OnCancel() override {
    if (m_bCancelling) return;
    if (m_Host.MessageBox(PatchTexts::kCancelQuestion, PatchTexts::kWarningCaption, plat::MB_YESNO | plat::MB_ICONWARNING) !=
        plat::IDYES)
      return;
    m_bCancelling = true;
    m_Refolio.Cancel();
    if (!m_bReleased) {
      // The worker never started its work: it wakes, ends at once, and the
      // dialog ends.
      m_Host.EndDialog(plat::IDCANCEL);
    } else if (m_bWorkerEnded) {
      m_Host.EndDialog(plat::IDCANCEL);
    }
  }

  void OnWorkerEnded() override {
    m_bWorkerEnded = true;
    if (m_bCancelling) m_Host.EndDialog(plat::IDCANCEL);
  }

  void OnPatchMessage(int message) override {
    using namespace PatchTexts;
    switch (message) {
      case WM_PATCH_CONNECT_FAILED: m_Host.MessageBox(kConnectFailed, kErrorCaption, plat::MB_ICONERROR); break;
      case WM_PATCH_ERROR: m_Host.MessageBox(kDownloadError, kErrorCaption, plat::MB_ICONERROR); break;
      case WM_PATCH_UP_TO_DATE: m_Host.MessageBox(kUpToDate, kSuccessCaption, plat::MB_ICONINFORMATION); break;
      case WM_PATCH_INCOMPLETE: m_Host.MessageBox(kIncomplete, kFailureCaption, plat::MB_ICONWARNING); break;
      case WM_PATCH_DONE:
        if (m_Host.MessageBox(kNotesQuestion, kRefolioCaption, plat::MB_YESNO) == plat::IDYES)
          m_Host.ShowPatchNotes(m_Refolio.GetNotesPath());
        StartGame(m_Refolio.GetBaseFolder());
        break;
      default: return;
    }
    m_nResult = message;
    m_Host.EndDialog(1);
  }

  // The result message handled, for the exit status.
  int GetResult() const { return m_nResult; }

 private:
  CPatchDialogHost& m_Host;
  CRefolio m_Refolio;
  std::thread m_Worker;
  bool m_bFirstPaint = true, m_bReleased = false, m_bCancelling = false, m_bWorkerEnded = false;
  int m_nResult = 0;
};

}  // namespace

int main() {
  std::unique_ptr<CPatchDialogHost> host = CreatePatchDialogHost();
  int result;
  int message;
  {
    CRefolioDlg dlg(*host);
    result = host->DoModal(dlg, PatchTexts::kRefolioCaption);
    message = dlg.GetResult();
  }
  // Exit status for scripts and tests: 0 patched, 1 up to date, 2 cancelled,
  // 3 failed.
  if (result == plat::IDCANCEL) return 2;
  if (message == WM_PATCH_DONE) return 0;
  if (message == WM_PATCH_UP_TO_DATE) return 1;
  return 3;
}
