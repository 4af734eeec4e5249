// Child processes of the benches (the network bench's roles, the start-up
// bench's game and X server): started with their own folder, arguments and
// environment, their standard output read line by line, their
// processor time read from /proc, and ended by their own process id only.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace netbench {

class CChild {
 public:
  CChild() = default;
  ~CChild();
  CChild(const CChild&) = delete;
  CChild& operator=(const CChild&) = delete;

  // Starts the program (searched on PATH when it has no '/') in `folder`
  // (empty: this one) with the extra environment entries before the
  // inherited ones; standard error goes to `errorFile` (empty: /dev/null;
  // "-": into the output read by ReadLine).
  // False when it cannot be started.
  bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
             const std::vector<std::string>& env, const std::string& errorFile = "");
  // The next line of its output, waiting at most `seconds`; false at the
  // end of its output or the time-out.
  bool ReadLine(std::string* line, double seconds);
  // Processor time (user and system, all threads) in seconds; negative when
  // it cannot be read.
  double CpuSeconds() const;
  // The same for its main thread alone.
  double MainThreadCpuSeconds() const;
  // SIGTERM, then SIGKILL after `graceSeconds`; waits for it. Its exit code,
  // or -1 when it was ended by a signal or never ran. What it wrote before
  // it ended can still be read.
  int Stop(double graceSeconds = 5);
  // Waits at most `seconds` for it to end by itself; its exit code, or -1.
  int Wait(double seconds);
  // Whether it has not been seen to end (call Wait(0) to look).
  bool Running() const { return m_Pid > 0; }

 private:
  pid_t m_Pid = -1;
  int m_nOut = -1;
  std::string m_Buffered;
  int m_nStatus = -1;
};

// From now on SIGINT, SIGTERM and SIGHUP to this process stop every child
// it has started and still runs (SIGTERM to each), then end it.
void StopChildrenOnSignal();

// Seconds on the monotonic clock.
double NowSeconds();
// A UDP port on 127.0.0.1 that was free a moment ago.
int FreeLoopbackPort();
// The machine's load average over the last minute, as /proc shows it.
std::string LoadAverage();

// A game folder of a bench's own, so that its children load what the game
// program loads: the programs and libraries (ELF files) of `programs`, the
// archives (.dva) of `archives`, and a copy of this program named `self`.
// The path of that copy; an empty path when a file could not be copied.
std::filesystem::path MakeGameCopy(const std::filesystem::path& folder, const std::filesystem::path& programs,
                                   const std::filesystem::path& archives, const std::string& self);

}  // namespace netbench
