/*
 * Runs a game server as a child process and follows it through its log lines. Start() reads them
 * until the bots are in, then Poll() takes over the same stream, so each line is counted once and
 * both add to the same bot count.
 */
#include "bench/net/referenceserver.h"

#include <unistd.h>

#include <vector>

namespace netbench {

std::string CReferenceServer::Find() {
  // The package's own start script sets its data folder and protocol.
  if (::access("/usr/games/openarena-server", X_OK) == 0) return "/usr/games/openarena-server";
  return "";
}

bool CReferenceServer::Start(const std::string& program, int port, const std::string& home) {
  std::vector<std::string> args = {"+set", "fs_homepath", home, "+set", "dedicated", "1",
                                   // IPv4 only, on the loopback address only.
                                   "+set", "net_enabled", "1", "+set", "net_ip", "127.0.0.1", "+set", "net_port",
                                   std::to_string(port), "+set", "sv_fps", std::to_string(kFps), "+set",
                                   "bot_enable", "1", "+set", "fraglimit", "0", "+set", "timelimit", "0", "+map",
                                   "oa_dm4"};
  for (const char* bot : {"Sarge", "Angelyss", "Dark", "Murielle", "Tanisha", "Rai", "Arachna"}) {
    args.insert(args.end(), {"+addbot", bot, "3"});
  }
  // It logs on its standard error.
  if (!m_Child.Start(program, args, home, {}, "-")) return false;
  double end = NowSeconds() + 60;
  while (m_nBots < 7 && NowSeconds() < end) {
    std::string line;
    if (!m_Child.ReadLine(&line, 1)) {
      // No line may only mean a quiet server, so the wait goes on unless the process has ended.
      m_Child.Wait(0);
      if (!m_Child.Running()) return false;
      continue;
    }
    if (line.find(" entered the game") != std::string::npos) ++m_nBots;
  }
  // A partial line-up is enough: with three bots in at the deadline this returns true, and Poll()
  // counts later arrivals.
  return m_nBots > 0;
}

void CReferenceServer::Poll() {
  std::string line;
  while (m_Child.ReadLine(&line, 0)) {
    // Matches only at the start of the line, so the same text further along adds no kill.
    if (line.rfind("Kill:", 0) == 0) ++m_nKills;
    if (line.find(" entered the game") != std::string::npos) ++m_nBots;
  }
}

}  // namespace netbench
