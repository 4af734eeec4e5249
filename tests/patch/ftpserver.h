// The FTP patch server (pyftpdlib, tests/patch/ftpserver.py under
// QUARN_SOURCE_DIR) as a child process, for the patch tests and the patch
// benchmark (no test framework needed).
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace patchtest {

// The FTP patch server on 127.0.0.1 and a port of its own choice, serving
// `root` until destroyed.
class FtpServer {
 public:
  explicit FtpServer(const std::string& root, const std::string& drop = "", const std::string& slow = "") {
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::string script = std::string(std::getenv("QUARN_SOURCE_DIR")) + "/tests/patch/ftpserver.py";
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      std::string d = "drop=" + drop, s = "slow=" + slow;
      // Debian's interpreter, which has the pyftpdlib package.
      ::execl("/usr/bin/python3", "python3", script.c_str(), root.c_str(), d.c_str(), s.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string line;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(fds[0]);
    m_port = std::atoi(line.c_str());
  }
  ~FtpServer() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  int Port() const { return m_port; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

 private:
  pid_t m_pid = -1;
  int m_port = 0;
};

}  // namespace patchtest
