/*
 * Formats each message into a fixed 512-byte buffer, cutting off longer text, and passes the line
 * to one replaceable function.
 */
#include "Engine/archive/dvalog.h"

#include <cstdarg>
#include <cstdio>

namespace {
void StderrLog(const char* line) { std::fprintf(stderr, "dva: %s\n", line); }
DVA_LOGFUNC g_pfnLog = StderrLog;
}  // namespace

void DVA_SetLogFunction(DVA_LOGFUNC fn) { g_pfnLog = fn ? fn : StderrLog; }

void DVA_Log(const char* format, ...) {
  char line[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  g_pfnLog(line);
}
