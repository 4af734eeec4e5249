// Kestrane: a patch that travels as one program file, its package appended
// to the program. It finds the installed game through the registry.
#include "patch/gamestart.h"
#include "patch/kestrane.h"
#include "patch/patchtexts.h"
#include "patch/usage.h"
#include "patch/workerdialog.h"
#include "platform/window/msgbox.h"

namespace {

class CPatchDlg : public CPatchWorkerDialog<CKestrane> {
 public:
  CPatchDlg(CPatchDialogHost& host, std::string self)
      : CPatchWorkerDialog(host, &CKestrane::ApplyPackageThreadProc, &CKestrane::SignalApplyStart, std::move(self)) {}

 private:
  bool Prepare() override {
    if (m_Procedure.LocateGameFolder() == -1) return false;
    m_Procedure.EmptyPatchFolder();
    return true;
  }

  bool ShowResult(int message) override {
    using namespace PatchTexts;
    if (message == WM_PATCH_DONE) {
      if (m_Host.MessageBox(kPackageNotesQuestion, kRefolioCaption, plat::MB_YESNO) == plat::IDYES)
        m_Host.ShowPatchNotes(m_Procedure.GetNotesPath());
      StartGame(m_Procedure.GetGameFolder());
      return true;
    }
    if (message == WM_PATCH_INCOMPLETE) {
      m_Host.MessageBox(kIncomplete, kFailureCaption, plat::MB_ICONWARNING);
      return true;
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!CheckNoArguments(argc, argv, "kestrane", "Applies the patch carried in this program file to the installed game."))
    return kUsageExitStatus;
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
  // Exit status: 0 applied, 2 cancelled, 3 failed (nothing or not all
  // installed), 4 no game installed, 64 started with arguments.
  if (result == plat::IDCANCEL) return 2;
  if (message == CPatchDlg::kNotInstalled) return 4;
  return message == WM_PATCH_DONE ? 0 : 3;
}
