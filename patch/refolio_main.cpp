// Refolio: the auto-patcher, started by the game (its current folder is the
// game folder) when the online lobby reports an old version.
#include "patch/gamestart.h"
#include "patch/patchtexts.h"
#include "patch/refolio.h"
#include "patch/usage.h"
#include "patch/workerdialog.h"
#include "platform/window/msgbox.h"

namespace {

class CRefolioDlg : public CPatchWorkerDialog<CRefolio> {
 public:
  explicit CRefolioDlg(CPatchDialogHost& host)
      : CPatchWorkerDialog(host, &CRefolio::PatchThreadProc, &CRefolio::SignalPatchStart) {}

 private:
  bool Prepare() override {
    if (m_Procedure.ReadSettings() == -1 || m_Procedure.PrepareLocalPaths() == -1) return false;
    m_Procedure.ClearPatchFolder();
    return true;
  }

  bool ShowResult(int message) override {
    using namespace PatchTexts;
    switch (message) {
      case WM_PATCH_CONNECT_FAILED: m_Host.MessageBox(kConnectFailed, kErrorCaption, plat::MB_ICONERROR); break;
      case WM_PATCH_ERROR: m_Host.MessageBox(kDownloadError, kErrorCaption, plat::MB_ICONERROR); break;
      case WM_PATCH_UP_TO_DATE: m_Host.MessageBox(kUpToDate, kSuccessCaption, plat::MB_ICONINFORMATION); break;
      case WM_PATCH_INCOMPLETE: m_Host.MessageBox(kIncomplete, kFailureCaption, plat::MB_ICONWARNING); break;
      case WM_PATCH_DONE:
        if (m_Host.MessageBox(kNotesQuestion, kRefolioCaption, plat::MB_YESNO) == plat::IDYES)
          m_Host.ShowPatchNotes(m_Procedure.GetNotesPath());
        StartGame(m_Procedure.GetBaseFolder());
        break;
      default: return false;
    }
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!CheckNoArguments(argc, argv, "refolio",
                        "Brings the game in the current folder up to date from the patch server named in velko3d.ini."))
    return kUsageExitStatus;
  std::unique_ptr<CPatchDialogHost> host = CreatePatchDialogHost();
  int result;
  int message;
  {
    CRefolioDlg dlg(*host);
    result = host->DoModal(dlg, PatchTexts::kRefolioCaption);
    message = dlg.GetResult();
  }
  // Exit status for scripts and tests: 0 patched, 1 up to date, 2 cancelled,
  // 3 failed (nothing or not all installed), 64 started with arguments.
  if (result == plat::IDCANCEL) return 2;
  if (message == WM_PATCH_DONE) return 0;
  if (message == WM_PATCH_UP_TO_DATE) return 1;
  return 3;
}
