#include "tavrix/tavrix.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Lines reach the file as they are appended (and flushed), so the log is
// complete up to the last line even when the process dies.
struct ProcessLog {
  std::mutex lock;
  std::FILE* file = nullptr;
  bool enabled = false;
};

ProcessLog& Log() {
  static ProcessLog log;
  return log;
}

}  // namespace

int AEX_Initialize(void*) { return 1; }

int InitLog(const char* path) {
  ProcessLog& log = Log();
  std::lock_guard<std::mutex> g(log.lock);
  if (log.file) std::fclose(log.file);
  log.file = path ? std::fopen(path, "wb") : nullptr;
  log.enabled = true;
  return log.file != nullptr;
}

void EnableLog(int on) {
  ProcessLog& log = Log();
  std::lock_guard<std::mutex> g(log.lock);
  log.enabled = on != 0;
}

void LogAddNewLine(const char* format, ...) {
  ProcessLog& log = Log();
  std::lock_guard<std::mutex> g(log.lock);
  if (!log.enabled || !log.file || !format) return;
  va_list ap;
  va_start(ap, format);
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  if (n >= 0) {
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, ap2);
    std::fwrite(buf.data(), 1, static_cast<std::size_t>(n), log.file);
    std::fwrite("\r\n", 1, 2, log.file);
    std::fflush(log.file);
  }
  va_end(ap2);
}

void ReleaseLog() {
  ProcessLog& log = Log();
  std::lock_guard<std::mutex> g(log.lock);
  if (log.file) std::fclose(log.file);
  log.file = nullptr;
  log.enabled = false;
}
