/*
 * Fetches patch files from an FTP server through one libcurl session and stores them on disk.
 * Connect opens the session and learns the absolute server folder, which ChangeDir, DownloadInto
 * and DownloadList then extend to build each URL. Requests go through Perform, which picks where
 * the received bytes go, and RunRequest, which drives them to their end. A download first lands
 * whole in the shared memory buffer, and WriteFile then saves that buffer, so the two calls must
 * come in that order. Progress counters and the cancel flag belong to the caller and are consulted
 * while bytes arrive.
 */
#include "patch/ftpclient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <thread>

#include "patch/patchtexts.h"
#include "patch/patchwindow.h"
#include "patch/pathcheck.h"
#include "platform/files/fileio.h"
#include "platform/files/fs.h"
#include "platform/window/msgbox.h"

namespace {

constexpr std::size_t kListingLimit = 4 << 20;  // a longer listing is cut off

CURL* C(void* p) { return static_cast<CURL*>(p); }

// Failures of opening (log-in, folder, file): no transfer was under way.
bool IsOpenFailure(int code) {
  // DownloadFile gives up at once on these codes from its first request; another code counts as a
  // broken transfer and leads to reconnecting.
  switch (code) {
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_LOGIN_DENIED:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return true;
    default:
      return false;
  }
}

std::size_t Discard(char*, std::size_t size, std::size_t n, void*) { return size * n; }

// Returning fewer bytes than were offered makes libcurl stop the transfer. The piece that would
// pass the limit is dropped whole, while the text gathered before it stays in the string.
std::size_t AppendListing(char* data, std::size_t size, std::size_t n, void* user) {
  auto* out = static_cast<std::string*>(user);
  std::size_t bytes = size * n;
  if (out->size() + bytes > kListingLimit) return 0;
  out->append(data, bytes);
  return bytes;
}

// libcurl calls this regularly even while no data arrives, so a cancel also ends a silent wait. A
// nonzero result aborts the request with an error code.
int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

// State of one file download. It outlives a broken connection: DownloadFile resets `bytes` and
// reuses the rest for the next attempt.
struct CPatchFtpClient::Transfer {
  CPatchFtpClient* client;
  std::size_t bytes = 0;
  bool unknown = true;
  std::uint64_t expected = 0;
  bool tooLarge = false;

  // Appends a piece to the client's buffer at offset `bytes`, which never exceeds kBufferSize, so
  // the subtraction below cannot wrap. With 1000 bytes expected and 900 held, a piece of 200 sets
  // tooLarge and stops the transfer, and that flag tells DownloadFile not to retry.
  static std::size_t Write(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    CPatchFtpClient* c = t->client;
    std::size_t bytes = size * n;
    if (c->m_bCancel.load()) return 0;
    // Never past the buffer, and never more than the index said.
    if (bytes > kBufferSize - t->bytes || (!t->unknown && t->bytes + bytes > t->expected)) {
      t->tooLarge = true;
      return 0;
    }
    std::memcpy(c->m_pBuffer.get() + t->bytes, data, bytes);
    t->bytes += bytes;
    // Only downloads of known size count piece by piece; DownloadFile adds the others once they
    // are complete.
    if (!t->unknown) c->m_Progress.receivedBytes += bytes;
    c->ShowReceiveTexts(t->unknown, t->bytes, t->expected);
    return bytes;
  }
};

// Text beyond 2047 characters is cut off. Strings must be passed as c_str(), since the arguments
// are variadic.
std::string PatchFormat(const char* format, ...) {
  char buf[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

bool ParseListLine(const std::string& raw, std::string& name, bool& isDirectory) {
  std::string line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (line.empty()) return false;
  // At most nine words are located, because the name is taken from the start of its first word to
  // the end of the line. That keeps spaces: in "-rw-r--r-- 1 a b 1024 Jan 01 12:00 my file.txt"
  // the ninth word starts at "my", giving "my file.txt".
  std::vector<std::pair<std::size_t, std::size_t>> words;  // start, end
  for (std::size_t i = 0; i < line.size() && words.size() < 9;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::size_t s = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    words.emplace_back(s, i);
  }
  auto word = [&](std::size_t k) { return line.substr(words[k].first, words[k].second - words[k].first); };
  if (words.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0]))) {
    // DOS form: date, time, "<DIR>" or a size, then the name.
    isDirectory = word(2) == "<DIR>";
    name = line.substr(words[3].first);
  } else if (words.size() >= 9 && std::strchr("dl-bcps", line[0])) {
    isDirectory = line[0] == 'd';
    name = line.substr(words[8].first);
    // A symbolic link is listed as "name -> target"; only the name is kept, and the entry counts
    // as a file.
    if (line[0] == 'l') {
      std::size_t arrow = name.find(" -> ");
      if (arrow != std::string::npos) name.resize(arrow);
    }
  } else {
    return false;
  }
  return !name.empty() && name != "." && name != "..";
}

CPatchFtpClient::CPatchFtpClient(CPatchWindow& window, CPatchProgress& progress, const std::atomic<bool>& cancel)
    : m_Window(window), m_Progress(progress), m_bCancel(cancel), m_pBuffer(new unsigned char[kBufferSize]) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

// The handles must be gone before libcurl's global state is released, so Close comes first.
CPatchFtpClient::~CPatchFtpClient() {
  Close();
  curl_global_cleanup();
}

void CPatchFtpClient::Close() {
  // The connection lives in the multi handle's cache: both go.
  if (m_pMulti && m_pCurl) curl_multi_remove_handle(static_cast<CURLM*>(m_pMulti), C(m_pCurl));
  if (m_pCurl) curl_easy_cleanup(C(m_pCurl));
  if (m_pMulti) curl_multi_cleanup(static_cast<CURLM*>(m_pMulti));
  m_pCurl = nullptr;
  m_pMulti = nullptr;
  m_bConnected = false;
}

// Adds the handle to the multi handle, drives it until nothing runs, and removes it again so the
// next request can add it. The connection stays in the multi handle's cache between requests.
int CPatchFtpClient::RunRequest(void* handle) {
  CURL* c = C(handle);
  auto* multi = static_cast<CURLM*>(m_pMulti);
  if (!multi || curl_multi_add_handle(multi, c) != CURLM_OK) return CURLE_FAILED_INIT;
  int running = 1;
  CURLcode result = CURLE_OK;
  bool finished = false;
  while (running) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (!running) break;
    // The library at times gives a passive data connection nothing to wait
    // on and then sleeps its full second before it connects; waking every
    // few milliseconds keeps each file from stalling there.
    if (curl_multi_poll(multi, nullptr, 0, 5, nullptr) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
  }
  // The transfer's own result is only found in its DONE message. It has to be read before the
  // handle is removed, because removal discards pending messages.
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left))
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) result = msg->data.result, finished = true;
  curl_multi_remove_handle(multi, c);
  // Without a DONE message the outcome is unknown and must not pass for success.
  if (!finished && result == CURLE_OK) result = CURLE_FAILED_INIT;
  return result;
}

// Starts from fresh handles and drops any old connection. The options set here stay on the handle
// for all later requests; Perform changes only those that differ per request.
bool CPatchFtpClient::OpenSession() {
  Close();
  CURL* c = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!c || !multi) {
    if (c) curl_easy_cleanup(c);
    if (multi) curl_multi_cleanup(multi);
    return false;
  }
  m_pCurl = c;
  m_pMulti = multi;
  // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(c, CURLOPT_FTP_RESPONSE_TIMEOUT, 30L);
  // A connection that stalls for half a minute counts as lost.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 30L);
  // Changes to the file's folder with one command for the whole path instead of one per folder
  // level.
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CheckCancel);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &m_bCancel);
  // libcurl calls the progress function only when this is switched off; without it CheckCancel
  // would never run.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  // With no user name set, libcurl logs in as anonymous.
  if (!m_strUser.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, m_strUser.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_strPassword.c_str());
  }
  return true;
}

std::string CPatchFtpClient::Url(const std::string& remotePath) const {
  // "%2F" makes the path absolute; each name is escaped on its own.
  std::string url = "ftp://" + m_strServer + "/%2F";
  std::size_t start = remotePath.empty() || remotePath[0] != '/' ? 0 : 1;
  while (start < remotePath.size()) {
    std::size_t slash = remotePath.find('/', start);
    std::string name = remotePath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    char* e = curl_easy_escape(C(m_pCurl), name.c_str(), static_cast<int>(name.size()));
    url += e ? e : "";
    curl_free(e);
    if (slash == std::string::npos) break;
    url += '/';
    start = slash + 1;
  }
  return url;
}

int CPatchFtpClient::Perform(const std::string& url, bool noBody, Transfer* into, std::string* listing) {
  if (!m_pCurl) return CURLE_COULDNT_CONNECT;
  CURL* c = C(m_pCurl);
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_NOBODY, noBody ? 1L : 0L);
  // Asks for the full listing rather than bare names; ParseListLine needs the type and column
  // layout.
  curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
  if (into) {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, into);
  } else if (listing) {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AppendListing);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, listing);
  } else {
    // Without a write function libcurl would print the data to standard output.
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
  }
  int r = RunRequest(c);
  // The error buffer is a local array, so the handle must let go of it before this method returns.
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  m_strError = error[0] ? error : curl_easy_strerror(static_cast<CURLcode>(r));
  return r;
}

int CPatchFtpClient::Connect(const std::string& server, const std::string& user, const std::string& password) {
  m_strServer = server;
  m_strUser = user;
  m_strPassword = user.empty() ? std::string() : password;
  // This URL has no "%2F", so the server stays in its log-in folder and the entry path read below
  // is that folder.
  int r = OpenSession() ? Perform("ftp://" + m_strServer + "/", true, nullptr, nullptr) : CURLE_FAILED_INIT;
  if (r != CURLE_OK) {
    m_Window.MessageBox(m_strError.substr(0, 1023), PatchTexts::kErrorCaption, plat::MB_ICONERROR);
    Close();
    return 0;
  }
  const char* entry = nullptr;
  curl_easy_getinfo(C(m_pCurl), CURLINFO_FTP_ENTRY_PATH, &entry);
  // The string belongs to the curl handle and is copied here. The next lines make it start and end
  // with "/", which the path building elsewhere relies on: "pub" becomes "/pub/".
  m_strRemotePath = entry && *entry ? entry : "/";
  if (m_strRemotePath[0] != '/') m_strRemotePath.insert(0, "/");
  if (m_strRemotePath.back() != '/') m_strRemotePath += '/';
  ListDir();
  m_bConnected = true;
  return 1;
}

int CPatchFtpClient::ChangeDir(const std::string& name) {
  // Names with a separator and ".." are refused, so the remote path cannot climb out of its folder
  // this way.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "..") return 0;
  std::string path = m_strRemotePath + name + "/";
  // A request without a body only makes the server enter the folder; the stored path changes once
  // that has succeeded.
  if (Perform(Url(path), true, nullptr, nullptr) != CURLE_OK) return 0;
  m_strRemotePath = path;
  return 1;
}

void CPatchFtpClient::ListDir() {
  m_FolderList.clear();
  std::string listing;
  Perform(Url(m_strRemotePath), false, nullptr, &listing);
  SplitListing(listing, m_FolderList, m_FileList);
}

void CPatchFtpClient::SetTotalPercent() {
  if (m_Progress.totalSize == 0) return;
  // Capped at 100, as more bytes may arrive than the total foresaw. 1500 received of 6000 gives
  // 25.
  m_Progress.totalPercent = static_cast<int>(std::min<std::uint64_t>(m_Progress.receivedBytes * 100 / m_Progress.totalSize, 100));
  m_Window.SetBarPos(IDC_TOTAL_BAR, m_Progress.totalPercent);
}

void CPatchFtpClient::ShowReceiveTexts(bool unknown, std::size_t bytes, std::uint64_t expected) {
  if (unknown) {
    m_Window.SetControlText(IDC_FILE_SIZE, PatchFormat(" %d KB / %s", static_cast<int>(bytes / 1024), PatchTexts::kUnknownSize));
    // With no total from the index, the bytes received so far stand in for it.
    std::uint64_t shown = m_Progress.totalSize ? m_Progress.totalSize : m_Progress.receivedBytes;
    m_Window.SetTotalText(PatchFormat(" %s : %d KB", PatchTexts::kTotalSize, static_cast<int>(shown / 1024)));
    return;
  }
  m_Window.SetControlText(IDC_FILE_SIZE, PatchFormat(" %s : %d KB / %d KB", PatchTexts::kReceivedSize, static_cast<int>(bytes / 1024),
                                                     static_cast<int>(expected / 1024)));
  m_Window.SetTotalText(PatchFormat(" %s : %d KB", PatchTexts::kTotalSize, static_cast<int>(m_Progress.totalSize / 1024)));
  m_Progress.filePercent = expected ? static_cast<int>(bytes * 100 / expected) : 100;
  m_Window.SetBarPos(IDC_FILE_BAR, m_Progress.filePercent);
  SetTotalPercent();
}

// Fills the buffer from its start and sets m_nDownloaded only on success. A broken transfer is
// restarted without a limit on attempts, until it succeeds, is cancelled, grows too large or the
// server reports the file missing.
int CPatchFtpClient::DownloadFile(const std::string& name, const std::string&, const std::string& sizeText) {
  Transfer t;
  t.client = this;
  t.unknown = sizeText == "0";
  t.expected = IndexSizeNumber(sizeText);
  // A size field that reads as no number is an unknown size; one larger than
  // the buffer can never be held.
  if (!t.unknown && t.expected == 0) t.unknown = true;
  if (name.empty() || name.back() == '/' || (!t.unknown && t.expected > kBufferSize)) return 0;
  // Built once while a session is open; the text stays valid after a reconnection replaces the
  // handles.
  std::string url = Url(m_strRemotePath + name);
  m_Window.SetBarPos(IDC_FILE_BAR, 0);
  int r = Perform(url, false, &t, nullptr);
  if (r != CURLE_OK && (m_bCancel.load() || t.tooLarge)) return 0;
  if (r != CURLE_OK && IsOpenFailure(r)) return 0;
  // The first reconnection follows at once and later ones wait up to a second. A failed
  // reconnection leaves `r` at its old error, so `continue` leads to another round.
  for (int attempt = 0; r != CURLE_OK; ++attempt) {
    // The connection broke during the transfer: connect again and receive
    // the file from its start.
    m_Window.SetStatusText(m_strError.substr(0, 1023));
    if (m_bConnected) Close();
    if (attempt > 0) {
      // A short pause between attempts, so a server that is gone is not
      // called in a tight loop; a cancel ends it at once.
      for (int i = 0; i < 10 && !m_bCancel.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (m_bCancel.load()) return 0;
    m_Window.SetStatusText(PatchFormat(" %s %s ...", PatchTexts::kReconnecting, PatchTexts::kConnecting));
    // Takes back what the broken attempt had counted, or those bytes would count twice: 5000
    // received with 2000 from this file returns to 3000. The minimum keeps the unsigned counter
    // from wrapping.
    if (!t.unknown) m_Progress.receivedBytes -= std::min<std::uint64_t>(t.bytes, m_Progress.receivedBytes);
    t.bytes = 0;
    m_Window.SetBarPos(IDC_FILE_BAR, 0);
    SetTotalPercent();
    if (!OpenSession() || Perform("ftp://" + m_strServer + "/", true, nullptr, nullptr) != CURLE_OK) continue;
    m_bConnected = true;
    r = Perform(url, false, &t, nullptr);
    if (r != CURLE_OK && (m_bCancel.load() || t.tooLarge)) return 0;
    // The file is gone from the server: waiting would never bring it back.
    if (r == CURLE_REMOTE_FILE_NOT_FOUND || r == CURLE_FTP_COULDNT_RETR_FILE) return 0;
  }
  if (!t.unknown && t.bytes != t.expected) return 0;  // shorter than the index said
  if (t.unknown) {
    m_Progress.receivedBytes += t.bytes;
    if (m_Progress.totalSize) {
      // Total and received grow by the same amount, so the share stays sensible: 500 of 1000 plus
      // an unlisted 200 gives 700 of 1200, or 58 percent.
      m_Progress.totalSize += t.bytes;
      m_Window.SetTotalText(PatchFormat(" %s : %d KB", PatchTexts::kTotalSize, static_cast<int>(m_Progress.totalSize / 1024)));
      SetTotalPercent();
    } else {
      m_Window.SetTotalText(PatchFormat(" %s : %d KB", PatchTexts::kTotalSize, static_cast<int>(m_Progress.receivedBytes / 1024)));
    }
  }
  m_Window.SetBarPos(IDC_FILE_BAR, 100);
  m_nDownloaded = t.bytes;
  return 1;
}

// Call it only after a successful DownloadFile: a failed one may have overwritten the buffer while
// m_nDownloaded still holds the earlier size.
int CPatchFtpClient::WriteFile(const std::string& localPath) {
  std::string path = plat::NormalizePath(localPath);
  ::unlink(path.c_str());
  // O_EXCL makes the open fail if something appears at the path after the removal above, so an
  // existing file is never written into.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  // A file cut short (a full disk, a size limit) is no download: it is
  // deleted and the write fails.
  bool whole = plat::files::WriteAll(fd, m_pBuffer.get(), m_nDownloaded);
  // Closing can report a write error that was delayed until then, so it counts toward the result.
  if (::close(fd) != 0) whole = false;
  if (!whole) ::unlink(path.c_str());
  return whole ? 1 : 0;
}

// The version folder is joined to the remote path only for this download and taken off again on
// success and failure alike. `localFolder` must end with "/", since the file name is appended
// directly.
int CPatchFtpClient::DownloadInto(const std::string& version, const std::string& fileName, const std::string& localFolder) {
  std::string kept = m_strRemotePath;
  m_strRemotePath += version + "/";
  int r = DownloadFile(fileName, localFolder, "0");
  if (r) r = WriteFile(localFolder + fileName);
  m_strRemotePath = kept;
  return r;
}

// The lists run in parallel: index i names one file's version, stored name, installed name and
// size. With remote path "/patch/", version "102" and stored name "a.bin", "/patch/102/a.bin" is
// saved as "102/a.bin" under the local folder.
int CPatchFtpClient::DownloadList(const CIndexLists& lists, const std::string& localFolder) {
  if (lists.Empty() || lists.versions.empty() || lists.sizes.empty()) return 0;
  std::size_t n = lists.stored.size();
  std::string kept = m_strRemotePath;
  bool all = true;
  for (std::size_t i = 0; i < n; ++i) {
    m_strRemotePath = kept + lists.versions[i] + "/";
    m_Window.SetStatusText(PatchFormat(" %s :  %s", PatchTexts::kDownloading, lists.installed[i].c_str()));
    m_Window.SetCountText(PatchFormat(" %d / %d", static_cast<int>(i + 1), static_cast<int>(n)));
    // Each version's files have a folder of their own: two versions may
    // store a file under the same name.
    std::string folder = localFolder + lists.versions[i] + "/";
    // The order matters: the version name is checked before it becomes a folder, the folder exists
    // before the download, and the buffer is written before the next file replaces it.
    if (!IsSafePatchName(lists.versions[i]) || !MakePatchFolder(folder) ||
        !DownloadFile(lists.stored[i], localFolder, lists.sizes[i]) || !WriteFile(folder + lists.stored[i])) {
      all = false;
      break;
    }
  }
  // Failures leave the loop by `break` rather than returning, so the remote path is restored for
  // them too.
  m_strRemotePath = kept;
  return all ? 1 : 0;
}

void SplitListing(const std::string& listing, std::vector<std::string>& folders, std::vector<std::string>& files) {
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    // A last line without a newline still counts as an entry.
    if (end == std::string::npos) end = listing.size();
    std::string name;
    bool dir = false;
    if (ParseListLine(listing.substr(start, end - start), name, dir)) (dir ? folders : files).push_back(name);
    start = end + 1;
  }
}
