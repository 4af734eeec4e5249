// A joined player in a process of its own, for the tests in which a real
// client and a game hosted by the test talk over UDP on 127.0.0.1. The test
// forks it before it hosts (the network library keeps one client per
// process); once told to go, the child joins through the library's own
// client code (Client_Init, the message and character ports), either
// directly or through a relay of its own that loses, duplicates and
// reorders datagrams both ways. It reports what its client knows as a
// status line on a pipe and takes a few commands on another.
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/net/transport/nettest.h"

namespace nettest {

struct SRemoteClientOptions {
  int serverPort = 0;
  const char* name = "REMOTE";
  // Datagrams cross this wire between the client and the server when
  // relayed is set.
  bool relayed = false;
  CTestWire::Settings wire;
  // A bare robot is bound to every slot's character port that has no
  // character (the child has no data to load real ones from).
  bool bindRobots = false;
  // The option flag whose value the status reports for each slot.
  int watchedFlag = 100;
};

// What the child's client knew when it last reported.
struct SRemoteStatus {
  static constexpr int NONE = -9999;
  int slot = -1;
  int state = -1;  // CC_* of the client; -1 before the client exists
  bool finale = false;
  // Each slot's counters from its record (NONE without a record).
  int kills[8];
  int deaths[8];
  // The watched flag of each slot's character (-1 without a character or
  // without the flag).
  long flag[8];
  // The armour of each slot's character (-1 without a character).
  int armour[8];
  // Datagrams the client's manager dropped as unusable.
  int dropped = 0;
  SRemoteStatus();
};

class CRemoteClient {
 public:
  explicit CRemoteClient(const SRemoteClientOptions& options);
  // Ends the child: a quit command, then (if it does not go within the
  // patience) a kill of that process.
  ~CRemoteClient();
  CRemoteClient(const CRemoteClient&) = delete;
  CRemoteClient& operator=(const CRemoteClient&) = delete;

  bool Started() const { return m_pid > 0; }
  // The child joins the game.
  void Go() { Command("go"); }
  // Its own character's option flag id takes the value, marked as changed.
  void SetFlag(int id, int value) { Command("set " + std::to_string(id) + " " + std::to_string(value)); }
  // Reads what the child reported since; the latest status.
  const SRemoteStatus& Poll();

 private:
  void Command(const std::string& line);

  pid_t m_pid = -1;
  int m_nCommandFd = -1;
  int m_nStatusFd = -1;
  std::string m_Pending;
  SRemoteStatus m_Status;
};

}  // namespace nettest
