// Kestrane: a patch that travels as one program file, its package appended
// to the program. It finds the installed game through the registry.
#include <thread>

#include "patch/dialoghost.h"
#include "patch/gamestart.h"
#include "patch/kestrane.h"
#include "patch/patchtexts.h"
#include "platform/msgbox.h"

namespace {

class CPatchDlg : public CPatchDialogHandler {
 public:
  CPatchDlg(CPatchDialogHost& host, std::string self) : m_Host(host), m_Kestrane(host, std::move(self)) {}
  ~CPatchDlg() override {
    if (m_Worker.joinable()) m_Worker.join();
  }

  void OnInitDialog() override {
    m_Host.SetBarPos(IDC_FILE_BAR, 0);
    m_Host.SetBarPos(IDC_TOTAL_BAR, 0);
    if (m_Kestrane.LocateGameFolder() == -1) {
      m_Host.MessageBox(PatchTexts::kNotInstalled, PatchTexts::kErrorCaption, plat::MB_ICONERROR);
      m_nResult = -1;
      m_Host.EndDialog(1);
      return;
    }
    m_Kestrane.EmptyPatchFolder();
    m_Worker = std::thread([this] {
      m_Kestrane.ApplyPackageThreadProc();
      m_Host.PostWorkerEnded();
    });
  }

  void OnFirstPaint() override {
    if (!m_bFirstPaint) return;
    m_bFirstPaint = false;
    m_bReleased = !m_Kestrane.IsCancelled();
    m_Kestrane.SignalApplyStart();
  }

  void OnCancel() override {
    if (m_bCancelling) return;
    if (m_Host.MessageBox(PatchTexts::kCancelQuestion, PatchTexts::kWarningCaption, plat::MB_YESNO | plat::MB_ICONWARNING) !=
        plat::IDYES)
      return;
    m_bCancelling = true;
    m_Kestrane.Cancel();
    if (!m_bReleased || m_bWorkerEnded) m_Host.EndDialog(plat::IDCANCEL);
  }

  void OnWorkerEnded() override {
    m_bWorkerEnded = true;
    if (m_bCancelling) m_Host.EndDialog(plat::IDCANCEL);
  }

  void OnPatchMessage(int message) override {
    using namespace PatchTexts;
    if (message == WM_PATCH_DONE) {
      if (m_Host.MessageBox(kPackageNotesQuestion, kRefolioCaption, plat::MB_YESNO) == plat::IDYES)
        m_Host.ShowPatchNotes(m_Kestrane.GetNotesPath());
      StartGame(m_Kestrane.GetGameFolder());
    } else if (message == WM_PATCH_INCOMPLETE) {
      m_Host.MessageBox(kIncomplete, kFailureCaption, plat::MB_ICONWARNING);
    } else {
      return;
    }
    m_nResult = message;
    m_Host.EndDialog(1);
  }

  int GetResult() const { return m_nResult; }

 private:
  CPatchDialogHost& m_Host;
  CKestrane m_Kestrane;
  std::thread m_Worker;
  bool m_bFirstPaint = true, m_bReleased = false, m_bCancelling = false, m_bWorkerEnded = false;
  int m_nResult = 0;
};

}  // namespace

int main() {
  // The package is read from this program's own file, wherever it was
  // started from.
  std::string self = "/proc/self/exe";
  std::unique_ptr<CPatchDialogHost> host = CreatePatchDialogHost();
  int result, message;
  {
    CPatchDlg dlg(*host, self);
    result = host->DoModal(dlg, PatchTexts::kPackageCaption);
    message = dlg.GetResult();
  }
  // Exit status: 0 applied, 2 cancelled, 3 failed, 4 no game installed.
  if (result == plat::IDCANCEL) return 2;
  if (message == -1) return 4;
  return message == WM_PATCH_DONE ? 0 : 3;
}
