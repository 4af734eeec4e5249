// The game's log file "log.txt" is shared by every test process running in
// the test folder. A test that checks log lines points this process's log at
// a file of its own (the log's descriptor is re-pointed with dup2) and reads
// that file.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files/fs.h"

namespace rendertest {

inline std::string PrivateLogPath() {
  static const std::string path = [] {
    std::string own = "log_render_" + std::to_string(::getpid()) + ".txt";
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      std::filesystem::path target = std::filesystem::read_symlink(e.path(), ec);
      if (ec || target.filename() != "log.txt") continue;
      int fd = std::stoi(e.path().filename().string());
      int mine = ::open(own.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (mine >= 0) {
        ::dup2(mine, fd);
        ::close(mine);
        ::unlink(own.c_str());  // nothing is left behind; read through the descriptor
        return "/proc/self/fd/" + std::to_string(fd);
      }
      break;
    }
    return own;
  }();
  return path;
}

// Everything this process logged since its log was made private.
inline std::string ReadLog() {
  std::string s;
  plat::ReadWholeFile(PrivateLogPath(), s);
  return s;
}

}  // namespace rendertest
