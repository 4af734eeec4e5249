/*
 * Keeps one log file per loaded copy of this code, behind a mutex that each log function holds for
 * its whole run. InitLog must open the file before lines are kept; EnableLog only pauses or
 * resumes, and cannot reopen a file after ReleaseLog.
 */
#include "tavrix/tavrix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files/fileio.h"

namespace {

// Each line reaches the file in one whole write as it is appended, so the log
// is complete up to the last line even when the process dies.
struct ProcessLog {
  std::mutex lock;
  int file = -1;
  bool enabled = false;
};

void CloseFile(ProcessLog& log) {
  if (log.file >= 0) ::close(log.file);
  // The -1 marks the log as closed, so a second close does nothing.
  log.file = -1;
}

ProcessLog& Log() {
  static ProcessLog log;
  return log;
}

}  // namespace

int AEX_Initialize(void*) { return 1; }

int InitLog(const char* path) {
  ProcessLog& log = Log();
  std::lock_guard<std::mutex> g(log.lock);
  CloseFile(log);
  if (path) log.file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // Set even when the open failed; appends test the descriptor as well.
  log.enabled = true;
  return log.file >= 0;
}

void EnableLog(int on) {
  ProcessLog& log = Log();
  std::lock_guard<std::mutex> g(log.lock);
  log.enabled = on != 0;
}

void LogAddNewLine(const char* format, ...) {
  ProcessLog& log = Log();
  std::lock_guard<std::mutex> g(log.lock);
  if (!log.enabled || log.file < 0 || !format) return;
  va_list ap;
  va_start(ap, format);
  // The measuring pass uses up ap, so the second pass needs its own copy.
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  if (n >= 0) {
    std::vector<char> buf(static_cast<std::size_t>(n) + 3);
    std::vsnprintf(buf.data(), buf.size(), format, ap2);
    // CR replaces the terminator: "abc" gives n = 3, CR at 3, LF at 4, and 5 bytes are written.
    buf[static_cast<std::size_t>(n)] = '\r';
    buf[static_cast<std::size_t>(n) + 1] = '\n';
    (void)plat::files::WriteAll(log.file, buf.data(), static_cast<std::size_t>(n) + 2);
  }
  va_end(ap2);
}

void ReleaseLog() {
  ProcessLog& log = Log();
  std::lock_guard<std::mutex> g(log.lock);
  CloseFile(log);
  log.enabled = false;
}
