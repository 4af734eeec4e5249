#include "Engine/log/tolvlog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/timing/frameclock.h"
#include "platform/files/fileio.h"

CTolvLog::CTolvLog(const char* fileName) {
  m_file = ::open(fileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

CTolvLog::~CTolvLog() {
  if (m_file >= 0) ::close(m_file);
}

void CTolvLog::WriteLog(const char* format, ...) {
  if (m_file < 0 || !format) return;
  // The text is cut at 255 characters, the prefix at 99.
  char text[256];
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  if (n < 0) return;
  char line[100 + sizeof text];
  int p = std::snprintf(line, 100, "[%d]", static_cast<int>(GetRealTime()));
  if (p < 0) return;
  if (p > 99) p = 99;
  std::size_t t = std::strlen(text);
  std::memcpy(line + p, text, t);
  // One write per call: the file is complete up to the last call even when
  // the program dies right after it.
  (void)plat::files::WriteAll(m_file, line, static_cast<std::size_t>(p) + t);
}
