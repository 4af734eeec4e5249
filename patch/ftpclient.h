// The auto-patcher's FTP client over libcurl: anonymous (or named) log-in,
// folder change, fresh listings, whole-file downloads into one buffer with
// progress texts, and reconnection when a transfer breaks.
//
// The server folder is held as an absolute path ending in "/". Transfers use
// passive mode: active mode needs the server to connect back into the
// player's machine, which firewalls and address translation refuse.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "patch/indexfile.h"

class CPatchWindow;

// Counters of the whole procedure that the download texts and bars show.
struct CPatchProgress {
  std::uint64_t totalSize = 0;      // sum of the index size fields, plus unknown-size downloads
  std::uint64_t receivedBytes = 0;  // bytes received in all downloads
  int filePercent = 0, totalPercent = 0;
};

class CPatchFtpClient {
 public:
  static constexpr std::size_t kBufferSize = 5048000;

  // The window and the counters must outlive the client; `cancel` is looked
  // at after every piece read and before every reconnection.
  CPatchFtpClient(CPatchWindow& window, CPatchProgress& progress, const std::atomic<bool>& cancel);
  ~CPatchFtpClient();
  CPatchFtpClient(const CPatchFtpClient&) = delete;
  CPatchFtpClient& operator=(const CPatchFtpClient&) = delete;

  // server: "host" or "host:port". 1, or 0 after an error box on the window.
  int Connect(const std::string& server, const std::string& user, const std::string& password);
  void Close();
  // 1 and the remote path grows by "name/", or 0 and nothing changes.
  int ChangeDir(const std::string& name);
  // Lists the remote path: directories into FolderList (emptied first), other
  // entries appended to FileList.
  void ListDir();
  // Downloads the file of the remote path into the buffer: 1, or 0 when it
  // cannot be opened, is larger than the buffer or the size asked, arrives
  // shorter than asked, or the cancel flag stops it.
  int DownloadFile(const std::string& name, const std::string& localFolder, const std::string& sizeText);
  // Writes the last download to the path (created or replaced; a link there
  // is replaced, not followed). 0 when the file cannot be made or is not
  // written whole (it is then deleted).
  int WriteFile(const std::string& localPath);
  // Downloads version/fileName (of unknown size) into localFolder + fileName:
  // 1, or 0 when the download or its write fails.
  int DownloadInto(const std::string& version, const std::string& fileName, const std::string& localFolder);
  // Downloads every listed file into localFolder + its version + "/" (made
  // when missing) under its stored name: 1, or 0 at the first download or
  // write that fails.
  int DownloadList(const CIndexLists& lists, const std::string& localFolder);

  bool IsConnected() const { return m_bConnected; }
  const std::string& GetRemotePath() const { return m_strRemotePath; }
  const std::vector<std::string>& FolderList() const { return m_FolderList; }
  const std::vector<std::string>& FileList() const { return m_FileList; }
  std::size_t GetDownloadedSize() const { return m_nDownloaded; }

 private:
  struct Transfer;
  // One request on the connection: 0 (CURLE_OK) or the curl error code.
  int Perform(const std::string& url, bool noBody, Transfer* into, std::string* listing);
  bool OpenSession();
  // Runs the handle's request to its end on the multi handle: the curl
  // result.
  int RunRequest(void* handle);
  std::string Url(const std::string& remotePath) const;
  void ShowReceiveTexts(bool unknown, std::size_t bytes, std::uint64_t expected);
  void SetTotalPercent();

  CPatchWindow& m_Window;
  CPatchProgress& m_Progress;
  const std::atomic<bool>& m_bCancel;
  bool m_bConnected = false;
  std::string m_strServer, m_strUser, m_strPassword;
  std::string m_strRemotePath;
  std::vector<std::string> m_FolderList, m_FileList;
  std::unique_ptr<unsigned char[]> m_pBuffer;
  std::size_t m_nDownloaded = 0;
  void* m_pCurl = nullptr;   // CURL*
  void* m_pMulti = nullptr;  // CURLM*: runs the requests and keeps the connection
  std::string m_strError;
};

// Splits one line of a LIST reply (Unix or DOS form): false for lines that
// name no entry ("total", ".", "..").
bool ParseListLine(const std::string& line, std::string& name, bool& isDirectory);
// Every entry of a whole LIST reply, line by line, in order: folders and
// files apart.
void SplitListing(const std::string& listing, std::vector<std::string>& folders, std::vector<std::string>& files);
