#include "platform/system/process.h"

#include <linux/close_range.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>

#include "platform/files/fs.h"
#include "platform/system/text.h"

extern char** environ;

namespace plat {
namespace {

bool Spawn(const std::string& file, const std::vector<std::string>& args) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Like a process started without inherited handles: sockets, archives and
  // logs stay with this process.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // The new program starts with the default signal handling, whatever this
  // process (or SDL in it) installed.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  int result = posix_spawn(&pid, file.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return result == 0;
}

ProcessLauncher g_launcher = Spawn;

// This process becomes `file`: same process id, parent and terminal. What
// this program opened is closed by the exec (every descriptor beyond the
// standard three is marked close-on-exec), buffered output is written
// first, and the new program starts with the default signal handling.
bool ExecInPlace(const std::string& file, const std::vector<std::string>& args) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  struct sigaction deflt {};
  deflt.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; ++s)
    if (s != SIGKILL && s != SIGSTOP) ::sigaction(s, &deflt, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
  ::execv(file.c_str(), argv.data());
  return false;  // the exec failed; this program goes on
}

}  // namespace

std::string ProgramFile(std::string_view name, std::string_view folder) {
  std::string file;
  for (char c : name) file.push_back(AsciiLower(c));
  if (file.size() > 4 && file.compare(file.size() - 4, 4, ".exe") == 0) file.resize(file.size() - 4);
  // Only a name: a path in it would start something outside the game folder.
  std::size_t slash = file.find_last_of("/\\");
  if (slash != std::string::npos) file.erase(0, slash + 1);
  std::string dir = folder.empty() ? GetProgramFolder() : std::string(folder);
  return dir + "/" + file;
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  std::string word;
  for (char c : commandLine) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

void SetProcessLauncher(ProcessLauncher launcher) { g_launcher = launcher ? launcher : Spawn; }

bool StartProcess(std::string_view commandLine) {
  std::vector<std::string> words = SplitCommandLine(commandLine);
  if (words.empty()) return false;
  std::string file = ProgramFile(words[0]);
  words[0] = file;
  return g_launcher(file, words);
}

bool ReplaceProcess(std::string_view commandLine) {
  std::vector<std::string> words = SplitCommandLine(commandLine);
  if (words.empty()) return false;
  std::string file = ProgramFile(words[0]);
  words[0] = file;
  // A launcher put in by a test stands in for the exec as for a start.
  if (g_launcher != Spawn) return g_launcher(file, words);
  return ExecInPlace(file, words);
}

bool StartProgramIn(std::string_view folder, std::string_view name) {
  std::string file = ProgramFile(name, folder);
  // The new process inherits the working folder: change to it for the start
  // and back again.
  std::string here = GetCurrentFolder();
  if (::chdir(std::string(folder).c_str()) != 0) return false;
  bool started = g_launcher(file, {file});
  if (::chdir(here.c_str()) != 0) return started;
  return started;
}

}  // namespace plat
