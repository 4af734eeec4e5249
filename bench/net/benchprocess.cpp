/*
 * Starts child processes with posix_spawn, reads their output through a pipe and samples their
 * processor time from /proc. Start records the child's pid both in the object and in a fixed
 * table, which the signal handler walks to pass SIGTERM on. ReadLine gathers the pipe's bytes in a
 * buffer and hands them out line by line. Stop ends a child by way of Wait, which reaps it, frees
 * its table slot and keeps the exit code for later calls. The free functions supply the clock
 * behind the time-outs, a UDP port, the load average and a private game folder.
 */
#include "bench/net/benchprocess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern char** environ;

namespace netbench {
namespace {

// The children still running, for the signal handler: a fixed table that
// the handler reads without locks (a slot is 0 when free).
constexpr int kMaxChildren = 8;
volatile sig_atomic_t g_aChildren[kMaxChildren] = {};

// Takes the first free slot; when all kMaxChildren are in use, the pid is left out of the table.
void Remember(pid_t pid) {
  for (auto& slot : g_aChildren)
    if (slot == 0) {
      slot = pid;
      return;
    }
}

void Forget(pid_t pid) {
  for (auto& slot : g_aChildren)
    if (slot == pid) slot = 0;
}

// Uses only kill and _exit, which may be called inside a signal handler. No destructor runs and no
// child is waited for. The status follows the shell's custom: SIGTERM (15) gives 143.
void OnSignal(int signal) {
  for (auto& slot : g_aChildren)
    if (slot > 0) ::kill(static_cast<pid_t>(slot), SIGTERM);
  _exit(128 + signal);
}

// Processor time (user and system) in seconds from a stat file of /proc;
// negative when it cannot be read.
double StatCpuSeconds(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return -1;
  char text[1024] = {};
  std::size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[n] = 0;
  // The fields after the command name (which may hold blanks) start after
  // its closing parenthesis; utime and stime are fields 14 and 15.
  const char* p = std::strrchr(text, ')');
  if (!p) return -1;
  unsigned long long utime = 0, stime = 0;
  // Skipping ") " lands on the state letter, field 3; the ten suppressed numbers are fields 4 to
  // 13. Suppressed fields do not count, so success is 2. At 100 ticks a second, utime 250 and
  // stime 50 give 3.0 seconds.
  if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return -1;
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace

void StopChildrenOnSignal() {
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, OnSignal);
}

double NowSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = -1;
  // The port in addr is still 0, so bind lets the kernel choose one and getsockname reads it back.
  // Closing the socket gives up the port, so it is not reserved for the caller.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

std::string LoadAverage() {
  std::FILE* f = std::fopen("/proc/loadavg", "r");
  if (!f) return "unknown";
  char text[64] = {};
  bool read = std::fscanf(f, "%63s", text) == 1;
  std::fclose(f);
  return read ? text : "unknown";
}

std::filesystem::path MakeGameCopy(const std::filesystem::path& folder, const std::filesystem::path& programs,
                                   const std::filesystem::path& archives, const std::string& self) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return {};
  for (const auto& entry : fs::directory_iterator(programs, error)) {
    if (!entry.is_regular_file()) continue;
    char magic[4] = {};
    std::FILE* f = std::fopen(entry.path().c_str(), "rb");
    bool program = f && std::fread(magic, 1, 4, f) == 4 && std::memcmp(magic, "\x7F" "ELF", 4) == 0;
    if (f) std::fclose(f);
    // copy_file without options fails on an existing target, so the folder must not already hold
    // any of these files, nor a program called `self`.
    if (program && !fs::copy_file(entry.path(), folder / entry.path().filename(), error)) return {};
  }
  if (error) return {};
  for (const auto& entry : fs::directory_iterator(archives, error))
    if (entry.is_regular_file() && entry.path().extension() == ".dva" &&
        !fs::copy_file(entry.path(), folder / entry.path().filename(), error))
      return {};
  if (error) return {};
  fs::path program = folder / self;
  if (!fs::copy_file("/proc/self/exe", program, error)) return {};
  fs::permissions(program, fs::perms::owner_all, fs::perm_options::add, error);
  return error ? fs::path() : program;
}

CChild::~CChild() {
  Stop(2);
  if (m_nOut >= 0) ::close(m_nOut);
}

bool CChild::Start(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                   const std::vector<std::string>& env, const std::string& errorFile) {
  int out[2];
  if (::pipe(out) != 0) return false;
  std::vector<std::string> envText(env);
  for (char** e = environ; *e; ++e) envText.push_back(*e);
  std::vector<char*> envp;
  // The pointers are taken only once envText is complete, since a growing vector moves its
  // strings. The same holds for argText below.
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText;
  argText.push_back(program);
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (errorFile == "-")
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in order, so a relative errorFile is opened from this process's folder, before
  // the change. The program itself is executed after it, so a relative path with a '/' is looked
  // up from `folder`.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  int spawned = program.find('/') == std::string::npos
                    ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data())
                    : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  // The parent's write end is closed next; left open, it would keep ReadLine from ever seeing the
  // end of the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return false;
  }
  m_Pid = pid;
  Remember(pid);
  m_nOut = out[0];
  m_nStatus = -1;
  return true;
}

bool CChild::ReadLine(std::string* line, double seconds) {
  double end = NowSeconds() + seconds;
  for (;;) {
    std::size_t nl = m_Buffered.find('\n');
    if (nl != std::string::npos) {
      *line = m_Buffered.substr(0, nl);
      m_Buffered.erase(0, nl + 1);
      return true;
    }
    double left = end - NowSeconds();
    if (m_nOut < 0) return false;
    pollfd p{m_nOut, POLLIN, 0};
    // Rounded up so that a remainder under a millisecond still sleeps: 0.0004 s becomes 1 ms, not
    // a busy loop. A poll cut short by a signal is tried again until the time is up.
    if (::poll(&p, 1, left > 0 ? static_cast<int>(left * 1000) + 1 : 0) <= 0) {
      if (left <= 0) return false;
      continue;
    }
    char buffer[4096];
    ssize_t n = ::read(m_nOut, buffer, sizeof buffer);
    if (n <= 0) {
      ::close(m_nOut);
      m_nOut = -1;
      if (m_Buffered.empty()) return false;
      // A last line without a newline is completed here, so the next pass returns it; the call
      // after that finds the pipe closed.
      m_Buffered.push_back('\n');
      continue;
    }
    m_Buffered.append(buffer, static_cast<std::size_t>(n));
  }
}

double CChild::CpuSeconds() const {
  return m_Pid > 0 ? StatCpuSeconds("/proc/" + std::to_string(m_Pid) + "/stat") : -1;
}

// On Linux the main thread's id equals the process id, hence the pid twice in the path.
double CChild::MainThreadCpuSeconds() const {
  if (m_Pid <= 0) return -1;
  std::string pid = std::to_string(m_Pid);
  return StatCpuSeconds("/proc/" + pid + "/task/" + pid + "/stat");
}

int CChild::Wait(double seconds) {
  if (m_Pid <= 0) return m_nStatus;
  double end = NowSeconds() + seconds;
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(m_Pid, &status, WNOHANG);
    if (r == m_Pid) {
      // Once reaped, the pid may be given to another process, so it leaves the table and the
      // object.
      Forget(m_Pid);
      m_Pid = -1;
      m_nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return m_nStatus;
    }
    if (r < 0 || NowSeconds() >= end) return -1;
    timespec pause{0, 20 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
}

int CChild::Stop(double graceSeconds) {
  if (m_Pid <= 0) return m_nStatus;
  ::kill(m_Pid, SIGTERM);
  // Wait also returns -1 for a child ended by a signal, so m_Pid tells whether it was reaped or is
  // still to be killed.
  if (Wait(graceSeconds) >= 0 || m_Pid <= 0) return m_nStatus;
  ::kill(m_Pid, SIGKILL);
  return Wait(30);
}

}  // namespace netbench
