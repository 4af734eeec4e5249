#include "patch/refolio.h"

#include <unistd.h>

#include <algorithm>

#include "Engine/archive/dvamanager.h"
#include "patch/gzexpand.h"
#include "patch/installrule.h"
#include "patch/patchtexts.h"
#include "patch/patchwindow.h"
#include "patch/pathcheck.h"
#include "patch/version.h"
#include "platform/files/fs.h"
#include "platform/window/msgbox.h"
#include "platform/files/profile.h"

namespace {
constexpr const char* kSettingsFile = "./velko3d.ini";
}

CRefolio::CRefolio(CPatchWindow& window) : m_Window(window), m_Client(window, m_Progress, m_Gate.CancelFlag()) {}

int CRefolio::ReadSettings() {
  char buf[1024];
  plat::GetPrivateProfileStringA("NETWORK", "net_patch_server_addr", kDefaultPatchServer, buf, sizeof buf, kSettingsFile);
  m_strServer = buf;
  return 1;
}

int CRefolio::PrepareLocalPaths() {
  m_strBase = ".";
  MakePatchFolder(GetPatchFolder());
  plat::RemoveFile(GetNotesPath());
  char buf[1024];
  plat::GetPrivateProfileStringA("QUARN", "VERSION", "0.0", buf, sizeof buf, kSettingsFile);
  m_strRegion = "KR";
  m_dwLocalVersion = LocalVersionNumber(buf);
  return 0;
}

namespace {

// Deletes the files of a folder (not its folders); true when it found any.
bool RemoveFilesIn(const std::string& folder) {
  std::vector<plat::DirEntry> entries;
  if (!plat::ListFolder(folder, entries)) return false;
  bool found = false;
  for (const plat::DirEntry& e : entries)
    if (!e.isFolder) found = true, plat::RemoveFile(folder + e.name);
  return found;
}

// Removes a folder of the patcher's own once it is empty.
void RemoveEmptyFolder(const std::string& folder) { ::rmdir(plat::NormalizePath(folder).c_str()); }

}  // namespace

int CRefolio::ClearPatchFolder() {
  std::string patch = GetPatchFolder();
  int found = RemoveFilesIn(patch) ? 1 : 0;
  // The download folders (named as versions, so starting with a digit) and
  // the expansion folder of a run that was stopped.
  std::vector<plat::DirEntry> entries;
  if (plat::ListFolder(patch, entries))
    for (const plat::DirEntry& e : entries) {
      if (!e.isFolder || plat::IsLink(patch + e.name)) continue;
      std::string folder = patch + e.name + "/";
      if (FolderVersionNumber(e.name) == 0 && folder != GetExpandFolder()) continue;
      if (RemoveFilesIn(folder)) found = 1;
      RemoveEmptyFolder(folder);
    }
  return found;
}

void CRefolio::SignalPatchStart() { m_Gate.Signal(); }

void CRefolio::Cancel() { m_Gate.Cancel(); }

void CRefolio::PatchThreadProc() {
  if (!m_Gate.Wait()) return;
  int message = RunProcedure();
  if (message) m_Window.SendPatchMessage(message);
}

int CRefolio::RunProcedure() {
  m_Window.SetStatusText(PatchFormat(" %s ...", PatchTexts::kConnecting));
  if (!m_Client.Connect(m_strServer, "", "")) return m_Gate.IsCancelled() ? 0 : WM_PATCH_CONNECT_FAILED;
  m_Window.SetStatusText(PatchFormat(" %s ...", PatchTexts::kSearching));
  m_Client.ChangeDir("QUARNAUTO");
  if (!m_Client.ChangeDir(m_strRegion)) {
    m_Client.Close();
    return m_Gate.IsCancelled() ? 0 : WM_PATCH_ERROR;
  }
  m_Client.ListDir();
  int selected = SelectNewVersions(std::to_string(m_dwLocalVersion));
  if (selected != 1) {
    m_Client.Close();
    if (m_Gate.IsCancelled()) return 0;
    return selected == 0 ? WM_PATCH_ERROR : WM_PATCH_UP_TO_DATE;
  }
  bool ok = true;
  for (const std::string& version : m_Selected) {
    if (m_Gate.IsCancelled()) return 0;
    if (!FetchIndexFile(version)) {
      ok = false;
      break;
    }
  }
  if (ok) ok = DownloadAllFiles() == 1;
  if (m_Gate.IsCancelled()) return 0;
  if (ok) ok = InstallFiles() != 0;
  if (m_Gate.IsCancelled()) return 0;
  RemovePatchFiles();
  m_Client.Close();
  return ok ? WM_PATCH_DONE : WM_PATCH_INCOMPLETE;
}

int CRefolio::SelectNewVersions(const std::string& localVersionText) {
  const std::vector<std::string>& folders = m_Client.FolderList();
  if (folders.empty()) return 0;
  std::uint32_t local = FolderVersionNumber(localVersionText);
  std::vector<std::string> candidates;
  // Only plain names: a folder name becomes part of the server path.
  for (const std::string& name : folders)
    if (IsSafePatchName(name) && FolderVersionNumber(name) > local) candidates.push_back(name);
  if (candidates.empty()) return 10;
  std::stable_sort(candidates.begin(), candidates.end(), [](const std::string& a, const std::string& b) {
    return FolderVersionNumber(a) > FolderVersionNumber(b);
  });
  m_Selected.insert(m_Selected.end(), candidates.begin(), candidates.end());
  return 1;
}

int CRefolio::FetchIndexFile(const std::string& version) {
  if (!m_Client.DownloadInto(version, "index.dat", GetPatchFolder())) return 0;
  // The sizes an index lists join the total at once: the next index's own
  // download (of unknown size) is then counted into it as well.
  std::uint64_t before = m_Lists.totalSize;
  int r = ReadIndexFile(version, GetPatchFolder() + "index.dat", m_Lists);
  std::uint64_t added = m_Lists.totalSize - before;
  m_Progress.totalSize = added > UINT64_MAX - m_Progress.totalSize ? UINT64_MAX : m_Progress.totalSize + added;
  return r;
}

int CRefolio::DownloadAllFiles() { return m_Client.DownloadList(m_Lists, GetPatchFolder()); }

int CRefolio::InstallFiles() {
  m_Window.SetBarPos(IDC_FILE_BAR, 0);
  m_Window.SetBarPos(IDC_TOTAL_BAR, 0);
  if (m_Lists.Empty()) return 0;
  CDVA_Manager data, sound;
  if (!data.Open((m_strBase + "/" + kDataArchiveName).c_str(), true)) return 0;
  if (!sound.Open((m_strBase + "/" + kSoundArchiveName).c_str(), true)) return 0;
  std::size_t n = m_Lists.Count();
  // Every download is expanded before anything is installed: a patch with a
  // damaged, cut or foreign file installs none of its files.
  if (!MakePatchFolder(GetExpandFolder())) return 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (m_Gate.IsCancelled()) return 0;
    std::string compressed = GetDownloadFolder(m_Lists.versions[i]) + m_Lists.stored[i];
    std::string expanded = GetExpandedPath(i);
    plat::RemoveFile(expanded);  // replaced, never written through a link
    try {
      CGzExpand(compressed.c_str()).Run(expanded.c_str());
    } catch (CZipException e) {
      m_Window.MessageBox(compressed, PatchTexts::kErrorCaption, plat::MB_ICONERROR);
      return 0;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    // Looked at before each file, never inside one: an archive is never left
    // in the middle of a change by a cancel.
    if (m_Gate.IsCancelled()) return 0;
    const std::string& name = m_Lists.installed[i];
    m_Window.SetStatusText(PatchFormat("%s :  %s", PatchTexts::kCopying, name.c_str()));
    m_Window.SetBarPos(IDC_FILE_BAR, 100);
    m_Window.SetBarPos(IDC_TOTAL_BAR, static_cast<int>((i + 1) * 100 / n));
    m_Window.SetCountText(PatchFormat("%d / %d", static_cast<int>(i + 1), static_cast<int>(n)));
    // A file that cannot be installed ends the step as a failure; what was
    // installed before it stays.
    if (InstallPatchedFile(GetExpandedPath(i), name, m_Lists.folders[i].substr(1), data, sound, m_strBase) !=
        EInstallResult::Installed)
      return 0;
    m_Window.SetBarPos(IDC_FILE_BAR, 100);
  }
  bool dataClosed = data.Close(), soundClosed = sound.Close();
  return dataClosed && soundClosed ? 1 : 0;
}

void CRefolio::RemovePatchFiles() {
  std::string patch = GetPatchFolder();
  for (std::size_t i = 0; i < m_Lists.Count(); ++i) {
    plat::RemoveFile(GetDownloadFolder(m_Lists.versions[i]) + m_Lists.stored[i]);
    plat::RemoveFile(GetExpandedPath(i));
  }
  for (const std::string& version : m_Selected) RemoveEmptyFolder(GetDownloadFolder(version));
  RemoveEmptyFolder(GetExpandFolder());
  if (m_Lists.Count()) plat::RemoveFile(patch + "index.dat");
}
