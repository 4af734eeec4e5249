/*
 * Builds the assertion text in a fixed buffer, passes it to a replaceable box function and turns
 * the answer into ignore, break or immediate exit, leaving the break to a second call that first
 * looks for a debugger.
 */
#include "tesk/tesk_assert.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window/msgbox.h"

namespace tesk {
namespace {

std::atomic<TESK_BOX_FN> g_pfnBox{&plat::MessageBoxA};

bool DebuggerAttached() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return false;
  char line[256];
  bool attached = false;
  while (std::fgets(line, sizeof(line), f)) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      attached = std::atoi(line + 10) != 0;
      break;
    }
  }
  std::fclose(f);
  return attached;
}

}  // namespace

TESK_BOX_FN SetAssertBoxFn(TESK_BOX_FN fn) { return g_pfnBox.exchange(fn ? fn : &plat::MessageBoxA); }

bool _tesk_assert(const char* caption, const char* message, const char* file, int line) {
  char text[2048];
  int n = std::snprintf(text, sizeof(text), "\nfile : %s%s", file ? file : "", "\r\n");
  if (n < 0) n = 0;
  // snprintf returns the length it wanted, not what it wrote, so the offset is capped at 2047: a
  // 2030-byte path wants 2040, the line part passes the end, and the last part writes only a
  // terminator.
  std::size_t used = static_cast<std::size_t>(n) < sizeof(text) ? static_cast<std::size_t>(n) : sizeof(text) - 1;
  n = std::snprintf(text + used, sizeof(text) - used, "line : %d%s", line, "\r\n");
  if (n > 0) used += static_cast<std::size_t>(n);
  if (used > sizeof(text) - 1) used = sizeof(text) - 1;
  if (!caption) {
    std::snprintf(text + used, sizeof(text) - used, "expression : %s%s", message ? message : "", "\r\n");
  } else {
    std::snprintf(text + used, sizeof(text) - used, "%s%s", message ? message : "", "\r\n");
  }
  int answer = g_pfnBox.load()(text, caption ? caption : "tesk::_tesk_assert failed", TESK_ASSERT_STYLE);
  if (answer == plat::IDIGNORE) return false;
  if (answer == plat::IDRETRY) return true;
  // _Exit runs no static destructors or atexit handlers.
  std::_Exit(-1);
}

void _tesk_break() {
  // Untraced, SIGTRAP would by default end the process.
  if (DebuggerAttached()) std::raise(SIGTRAP);
}

}  // namespace tesk
