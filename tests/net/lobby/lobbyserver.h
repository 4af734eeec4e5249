// The test lobby server (lobby_server.py) as a child process on the
// loopback: a free port, its event lines read back from its output file.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace lobbytest {

class LobbyServer {
 public:
  // Starts the server with these extra arguments; Port() is 0 when it did
  // not come up.
  explicit LobbyServer(const std::vector<std::string>& args = {});
  ~LobbyServer();
  LobbyServer(const LobbyServer&) = delete;
  LobbyServer& operator=(const LobbyServer&) = delete;

  int Port() const { return m_nPort; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(m_nPort); }
  std::string Output() const;
  // Waits for a line of its output that starts with `line`.
  bool WaitForLine(const std::string& line, double seconds = 60) const;
  // Waits for at least n lines that start with `line`.
  bool WaitForCount(const std::string& line, int n, double seconds = 60) const;
  // Lines of its output that start with `line`.
  int Count(const std::string& line) const;
  // Its ERROR lines (frames that broke the protocol), joined.
  std::string Errors() const;

 private:
  std::string m_strOutput;
  pid_t m_Pid = -1;
  int m_nPort = 0;
};

}  // namespace lobbytest
