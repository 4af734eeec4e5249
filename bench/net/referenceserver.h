// The reference dedicated server (the openarena-server package, or its
// engine ioq3ded with the package's data), with seven bots on one of its
// maps, bound to 127.0.0.1 only and announcing itself to no master server.
#pragma once

#include <string>

#include "bench/net/benchprocess.h"

namespace netbench {

class CReferenceServer {
 public:
  // The program to run; empty when the package is not installed.
  static std::string Find();

  // Starts it on the UDP port with its home folder under `home`; false
  // when it cannot start or no bot has entered within a minute.
  bool Start(const std::string& program, int port, const std::string& home);
  // Processor time of the process so far (seconds; negative: unknown).
  double CpuSeconds() const { return m_Child.CpuSeconds(); }
  // Server frames per second it runs at.
  static constexpr int kFps = 20;
  // Bots that have entered and kills so far, from its log.
  int Bots() const { return m_nBots; }
  int Kills() const { return m_nKills; }
  // Reads what it has logged since the last call.
  void Poll();
  void Stop() { m_Child.Stop(5); }

 private:
  CChild m_Child;
  int m_nBots = 0;
  int m_nKills = 0;
};

}  // namespace netbench
