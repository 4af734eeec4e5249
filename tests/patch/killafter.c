/* Loaded with LD_PRELOAD into a program under test: kills the process with
   SIGKILL right after its n-th write to a file (n from
   QUARN_KILL_AFTER_WRITES). Writes are write and pwrite to descriptors above
   the standard three, and renames, so a run killed after write n is the same
   run every time: a crash at a chosen point instead of a timed one. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

static long g_limit = -1, g_count = 0;

static void Count(void) {
  if (g_limit < 0) {
    const char* v = getenv("QUARN_KILL_AFTER_WRITES");
    g_limit = v ? atol(v) : 0;
  }
  if (g_limit > 0 && ++g_count >= g_limit) raise(SIGKILL);
}

ssize_t write(int fd, const void* buf, size_t n) {
  static ssize_t (*real)(int, const void*, size_t);
  if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  ssize_t r = real(fd, buf, n);
  if (fd > 2) Count();
  return r;
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
  ssize_t r = real(fd, buf, n, at);
  Count();
  return r;
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
  ssize_t r = real(fd, buf, n, at);
  Count();
  return r;
}

int rename(const char* from, const char* to) {
  static int (*real)(const char*, const char*);
  if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  int r = real(from, to);
  Count();
  return r;
}
