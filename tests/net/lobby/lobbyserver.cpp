// The test lobby server as a child process (see lobbyserver.h).
#include "tests/net/lobby/lobbyserver.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/patience.h"

#ifndef QUARN_LOBBY_SERVER
#error "QUARN_LOBBY_SERVER names lobby_server.py"
#endif

namespace lobbytest {

namespace {
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}
}  // namespace

LobbyServer::LobbyServer(const std::vector<std::string>& args) {
  // The process id and this counter together keep the output files apart, both between test
  // processes and between servers in one process.
  static int s_nCount = 0;
  m_strOutput = (std::filesystem::temp_directory_path() /
                 ("lobby_server_" + std::to_string(getpid()) + "_" + std::to_string(++s_nCount) + ".txt"))
                    .string();
  // Python's -u switches off output buffering, so each line reaches the file as it is printed.
  // Port 0 asks for a free port, which the server reports in its PORT line.
  std::vector<std::string> argv{"python3", "-u", QUARN_LOBBY_SERVER, "--port", "0"};
  argv.insert(argv.end(), args.begin(), args.end());
  m_Pid = fork();
  if (m_Pid == 0) {
    int fd = open(m_strOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<char*> cargv;
    // These pointers refer into argv's strings, which must stay unchanged until execvp; the list
    // ends with a null pointer.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    execvp("python3", cargv.data());
    // _exit skips the exit handlers and stream flushing the child inherited from the test process.
    // The parent sees the child end, stops waiting early and leaves the port at 0.
    _exit(127);
  }
  if (!WaitForLine("PORT ", 30)) return;
  for (const std::string& line : Lines(Output()))
    if (line.rfind("PORT ", 0) == 0) m_nPort = std::atoi(line.c_str() + 5);
}

LobbyServer::~LobbyServer() {
  if (m_Pid > 0) {
    kill(m_Pid, SIGTERM);
    // Reaps the child, so no zombie stays behind and nothing writes to the file when it is
    // removed. The error code keeps the removal from throwing in a destructor.
    waitpid(m_Pid, nullptr, 0);
  }
  std::error_code ec;
  std::filesystem::remove(m_strOutput, ec);
}

std::string LobbyServer::Output() const {
  std::ifstream in(m_strOutput);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int LobbyServer::Count(const std::string& line) const {
  int n = 0;
  // A match at the line's beginning is enough, so "ALIVE one" also counts "ALIVE one2".
  for (const std::string& l : Lines(Output())) n += l.rfind(line, 0) == 0;
  return n;
}

bool LobbyServer::WaitForLine(const std::string& line, double seconds) const {
  return WaitForCount(line, 1, seconds);
}

bool LobbyServer::WaitForCount(const std::string& line, int n, double seconds) const {
  auto end = std::chrono::steady_clock::now() +
             std::chrono::milliseconds(static_cast<long>(quarntest::Patience(seconds) * 1000));
  while (std::chrono::steady_clock::now() < end) {
    if (Count(line) >= n) return true;
    // A server that has exited prints nothing more, so one last count settles the answer without
    // sitting out the time-out.
    if (m_Pid > 0 && waitpid(m_Pid, nullptr, WNOHANG) == m_Pid) return Count(line) >= n;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string LobbyServer::Errors() const {
  std::string out;
  for (const std::string& l : Lines(Output()))
    if (l.rfind("ERROR", 0) == 0) out += l + "\n";
  return out;
}

}  // namespace lobbytest
