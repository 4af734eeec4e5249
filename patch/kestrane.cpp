/*
 * Installs the entries of a package into the game folder and its archives on a worker that waits
 * at a gate. LocateGameFolder has to succeed before SignalApplyStart, because it sets the folder
 * and local version that ApplyPackage works from. Each chosen entry is written to the patch
 * folder, then handed to InstallPatchedFile, which deletes that copy. The window receives progress
 * along the way and one closing message, unless the run was cancelled.
 */
#include "patch/kestrane.h"

#include <fcntl.h>
#include <unistd.h>

#include "Engine/archive/dvamanager.h"
#include "patch/installrule.h"
#include "patch/package.h"
#include "patch/patchtexts.h"
#include "patch/patchwindow.h"
#include "patch/pathcheck.h"
#include "patch/version.h"
#include "platform/files/fileio.h"
#include "platform/files/fs.h"
#include "platform/files/profile.h"
#include "platform/files/registry.h"

namespace {

// Writes the entry's bytes to a fresh file (a link of that name is replaced,
// not followed). False when the file cannot be made or is not written whole
// (a full disk, a size limit); such a file is deleted, never installed.
bool WriteEntryFile(const std::string& path, const std::string& data) {
  std::string p = plat::NormalizePath(path);
  ::unlink(p.c_str());
  // O_EXCL makes the open fail if the name exists again after the unlink, so the data never lands
  // in a file made by someone else.
  int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool whole = plat::files::WriteAll(fd, data.data(), data.size());
  // A delayed write error may surface only at close, so its result counts too.
  if (::close(fd) != 0) whole = false;
  if (!whole) ::unlink(p.c_str());
  return whole;
}

}  // namespace

CKestrane::CKestrane(CPatchWindow& window, std::string packageFile)
    : m_Window(window), m_strPackageFile(std::move(packageFile)) {}

int CKestrane::LocateGameFolder() {
  std::string folder;
  if (!plat::RegQueryString(kRegistryRoot, kRegistryKey, kRegistryGamePath, folder) || folder.empty()) return -1;
  folder = folder.substr(0, 1023);
  // Later paths append "/" and a name, so one trailing separator is dropped. A lone "\" becomes
  // empty and is refused below.
  if (folder.back() == '\\' || folder.back() == '/') folder.pop_back();
  if (folder.empty()) return -1;
  m_strGameFolder = plat::NormalizePath(folder);
  MakePatchFolder(GetPatchFolder());
  plat::RemoveFile(GetNotesPath());
  char buf[1024];
  std::string settings = m_strGameFolder + "/velko3d.ini";
  // A missing file or key yields "0.0".
  plat::GetPrivateProfileStringA("QUARN", "VERSION", "0.0", buf, sizeof buf, settings.c_str());
  m_dwLocalVersion = LocalVersionNumber(buf);
  return 0;
}

void CKestrane::EmptyPatchFolder() {
  std::vector<plat::DirEntry> entries;
  // Subfolders and their contents stay; a folder that cannot be listed is left as it is.
  if (!plat::ListFolder(GetPatchFolder(), entries)) return;
  for (const plat::DirEntry& e : entries)
    if (!e.isFolder) plat::RemoveFile(GetPatchFolder() + e.name);
}

void CKestrane::SignalApplyStart() { m_Gate.Signal(); }

void CKestrane::Cancel() { m_Gate.Cancel(); }

void CKestrane::ApplyPackageThreadProc() {
  if (!m_Gate.Wait()) return;
  m_Window.SetStatusText(PatchFormat(" %s ...", PatchTexts::kSearching));
  bool ok = ApplyPackage();
  // ApplyPackage also returns true when a cancel breaks its loop, so without this test a cancelled
  // run would be announced as done.
  if (m_Gate.IsCancelled()) return;
  m_Window.SendPatchMessage(ok ? WM_PATCH_DONE : WM_PATCH_INCOMPLETE);
}

bool CKestrane::ApplyPackage() {
  m_Window.SetBarPos(IDC_FILE_BAR, 0);
  m_Window.SetBarPos(IDC_TOTAL_BAR, 0);
  CDVA_Manager data, sound;
  if (!data.Open((m_strGameFolder + "/" + kDataArchiveName).c_str(), true)) return false;
  if (!sound.Open((m_strGameFolder + "/" + kSoundArchiveName).c_str(), true)) return false;
  CPatchPackage package;
  if (package.Open(m_strPackageFile, false, true) < 0) return false;
  std::size_t n = package.GetEntryCount(), k = 1;
  for (const auto& entry : package.Entries()) {
    // Checked between entries only: one already started is finished first.
    if (m_Gate.IsCancelled()) break;
    if (entry->version >= m_dwLocalVersion) {
      m_Window.SetStatusText(PatchFormat("%s :  %s", PatchTexts::kCopying, entry->name.c_str()));
      m_Window.SetBarPos(IDC_FILE_BAR, 100);
      // k counts skipped entries as well, so the third of 8 shows 100 * 3 / 8 = 37 even if the
      // first two were too old.
      m_Window.SetBarPos(IDC_TOTAL_BAR, static_cast<int>(100 * k / n));
      m_Window.SetCountText(PatchFormat("%d / %d", static_cast<int>(k), static_cast<int>(n)));
      std::string local = GetPatchFolder() + entry->name;
      if (!WriteEntryFile(local, entry->data)) return false;
      // An entry that could not be installed makes the run a failure; the
      // entries before it stay installed.
      if (InstallPatchedFile(local, entry->name, entry->folder, data, sound, m_strGameFolder) !=
          EInstallResult::Installed)
        return false;
      m_Window.SetBarPos(IDC_FILE_BAR, 100);
    }
    ++k;
  }
  return true;
}
