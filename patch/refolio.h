// The auto-patcher's procedure: the installed version and the server from
// the settings file, every newer version folder of the patch server
// fetched, expanded and installed, the downloads deleted, and one result
// message to the dialog. All paths are relative to the game folder, which
// is the current folder.
//
// Inside the patch folder each version's downloads have a folder of their
// own (named as the version), so two versions may store files under one
// name; expanded copies go to a folder of their own under the entry's
// number, so no installed name can land on a download. A version folder's
// name starts with a digit, the expansion folder's does not.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "patch/ftpclient.h"
#include "patch/indexfile.h"
#include "patch/startgate.h"

class CPatchWindow;

// The server used when the settings file names none.
constexpr const char* kDefaultPatchServer = "patch.quarn.invalid";

class CRefolio {
 public:
  explicit CRefolio(CPatchWindow& window);

  // [NETWORK] net_patch_server_addr of ./velko3d.ini; 1.
  int ReadSettings();
  // Base folder ".", the patch folder made, old notes deleted, the local
  // version read; 0.
  int PrepareLocalPaths();
  // Deletes the files (not the folders) in the patch folder, and the
  // download and expansion folders that an interrupted run left; 1 when it
  // found any file.
  int ClearPatchFolder();

  // The worker: waits for the start event, then runs the procedure and sends
  // one result message (none after a cancel).
  void PatchThreadProc();
  // Releases the worker unless the cancel flag is set.
  void SignalPatchStart();
  // The dialog's cancel: the flag that the worker looks at; a transfer under
  // way stops at its next piece.
  // A worker still waiting for the start event wakes and ends without work.
  void Cancel();
  bool IsCancelled() const { return m_Gate.IsCancelled(); }

  // Steps of the procedure (over the client's last listing and the lists).
  int SelectNewVersions(const std::string& localVersionText);
  int FetchIndexFile(const std::string& version);
  int DownloadAllFiles();
  // Expands every download, and only when all of them expanded whole
  // installs them: 1 when every file was installed; 0 when there is nothing
  // to install, an archive does not open, a download does not expand (a box
  // names it and nothing is installed), an installation fails, or a cancel
  // stopped it.
  int InstallFiles();
  // Deletes the downloads, the expanded copies, their folders and the index.
  void RemovePatchFiles();

  const std::string& GetBaseFolder() const { return m_strBase; }
  std::string GetPatchFolder() const { return m_strBase + "/patch/"; }
  std::string GetNotesPath() const { return m_strBase + "/patch.txt"; }
  // Where one version's downloads go, and where entry i is expanded.
  std::string GetDownloadFolder(const std::string& version) const { return GetPatchFolder() + version + "/"; }
  std::string GetExpandFolder() const { return GetPatchFolder() + "expanded/"; }
  std::string GetExpandedPath(std::size_t i) const { return GetExpandFolder() + std::to_string(i); }
  std::uint32_t GetLocalVersion() const { return m_dwLocalVersion; }
  const std::string& GetServer() const { return m_strServer; }
  const CIndexLists& GetLists() const { return m_Lists; }
  const std::vector<std::string>& GetSelectedVersions() const { return m_Selected; }
  CPatchFtpClient& GetClient() { return m_Client; }

 private:
  // The procedure after the start event; the result message or 0 after a cancel.
  int RunProcedure();

  CPatchWindow& m_Window;
  std::string m_strBase = ".";
  std::string m_strServer;
  std::string m_strRegion = "KR";
  std::uint32_t m_dwLocalVersion = 0;
  CPatchStartGate m_Gate;
  CPatchProgress m_Progress;
  CPatchFtpClient m_Client;
  CIndexLists m_Lists;
  std::vector<std::string> m_Selected;
};
