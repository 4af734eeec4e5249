/*
 * Loops over the system's read and write calls until the whole count is moved or a call cannot go
 * on.
 */
#include "platform/files/fileio.h"

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

namespace plat::files {

std::size_t ReadAt(int fd, void* dst, std::size_t n, std::uint64_t at, bool* failed) {
  std::size_t done = 0;
  while (done < n) {
    char* p = static_cast<char*>(dst) + done;
    // pread leaves the file position alone, so the offset has to move on by done; read advances it
    // by itself.
    ssize_t r = at == kAtCurrent ? ::read(fd, p, n - done)
                                 : ::pread(fd, p, n - done, static_cast<off_t>(at + done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && failed) *failed = true;
    // Zero is the end of the file and ends the loop without setting failed.
    if (r <= 0) break;
    done += static_cast<std::size_t>(r);
  }
  return done;
}

bool WriteAll(int fd, const void* src, std::size_t n, std::uint64_t at, void (*progress)()) {
  std::size_t done = 0;
  while (done < n) {
    const char* p = static_cast<const char*>(src) + done;
    ssize_t w = at == kAtCurrent ? ::write(fd, p, n - done)
                                 : ::pwrite(fd, p, n - done, static_cast<off_t>(at + done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
    if (progress) progress();
  }
  return true;
}

}  // namespace plat::files
