// A temporary file for one fuzz input: made in the temporary folder under a
// name of its own, and deleted when the input is done, so that no run leaves
// files behind.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/files/fileio.h"

namespace patchtest {

class FuzzTempFile {
 public:
  // An empty file of its own; Path() is empty when none could be made.
  FuzzTempFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarn_patch_fuzz_XXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return;
    ::close(fd);
    m_Path = pattern;
  }
  // The file holding `size` bytes of `data`; Path() is empty when it could
  // not be written.
  FuzzTempFile(const void* data, std::size_t size) : FuzzTempFile() {
    if (m_Path.empty()) return;
    int fd = ::open(m_Path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = fd >= 0 && plat::files::WriteAll(fd, data, size);
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) {
      ::unlink(m_Path.c_str());
      m_Path.clear();
    }
  }
  ~FuzzTempFile() {
    if (!m_Path.empty()) ::unlink(m_Path.c_str());
  }
  FuzzTempFile(const FuzzTempFile&) = delete;
  FuzzTempFile& operator=(const FuzzTempFile&) = delete;

  const std::string& Path() const { return m_Path; }

 private:
  std::string m_Path;
};

}  // namespace patchtest
