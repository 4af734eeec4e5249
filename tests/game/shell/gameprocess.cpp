#include "tests/game/shell/gameprocess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace gameprocess {

namespace {
using Clock = std::chrono::steady_clock;
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
}  // namespace

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool IsProgramFile(const fs::path& path) {
  char magic[4] = {};
  std::ifstream in(path, std::ios::binary);
  return in.read(magic, sizeof magic) && std::memcmp(magic, "\x7F" "ELF", 4) == 0;
}

fs::path GeneratedDataFolder() { return fs::path(QUARN_GAME_FOLDER).parent_path() / "tests" / "gamedata"; }

Game::Game(const std::string& name) : Game(name, QUARN_GAME_FOLDER, GeneratedDataFolder()) {}

Game::Game(const std::string& name, const fs::path& programs, const fs::path& data) {
  folder = fs::temp_directory_path() / ("quarn_game_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Only what the build made: the programs and libraries of the game folder
  // (a play leaves its settings, log and accounts beside them, and may
  // change its archives), and the data as generated.
  for (const auto& entry : fs::directory_iterator(programs))
    if (entry.is_regular_file() && IsProgramFile(entry.path()))
      fs::copy_file(entry.path(), folder / entry.path().filename());
  bool archives = false;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(data, ec)) {
    fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::recursive);
    archives |= entry.path().filename() == "quarndata.dva";
  }
  if (!archives) ADD_FAILURE() << "no generated game data in " << data;
}

Game::~Game() {
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  std::error_code ec;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(folder, ec);
}

bool Game::Start(const std::vector<std::pair<std::string, std::string>>& env, const std::vector<std::string>& args) {
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const auto& [key, value] : env) replaced |= entry.rfind(key + "=", 0) == 0;
    if (!replaced) envText.push_back(entry);
  }
  for (const auto& [key, value] : env)
    if (!value.empty()) envText.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = (folder / "quarn").string();
  std::vector<std::string> argText{program};
  if (readOnlyFolder && ::geteuid() == 0) {
    // Root writes through mode bits: the folder is mounted read-only over
    // itself in a mount namespace of the program's own. The working folder
    // is entered again after the mount: the one the shell started in is the
    // folder under the mount, which relative paths would still write.
    argText = {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
               "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\" && cd \"$0\" && exec \"$@\"",
               folder.string(), program};
    program = argText[0];
  } else if (readOnlyFolder) {
    std::ofstream(folder / "stderr.txt");  // made while the folder is writable
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // What the program says on the terminal; nothing of the test's own output
  // stays open in it (ctest waits for that).
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return result == 0;
}

bool Game::Running() {
  if (pid <= 0) return false;
  int status = 0;
  if (::waitpid(pid, &status, WNOHANG) != pid) return true;
  pid = -1;
  exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

bool Game::WaitForLog(const std::string& text, double seconds) {
  return WaitForFile("log.txt", text, seconds);
}

bool Game::WaitForFile(const std::string& file, const std::string& text, double seconds) {
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (ReadText(folder / file).find(text) != std::string::npos) return true;
    if (!Running()) return ReadText(folder / file).find(text) != std::string::npos;
    Pause();
  }
  return false;
}

int Game::WaitExit(double seconds) {
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (!Running()) return exitStatus;
    Pause();
  }
  return -1;
}

void Game::Signal(int signal) {
  if (pid > 0) ::kill(pid, signal);
}

void ExpectInOrder(const std::string& text, std::initializer_list<const char*> lines) {
  std::size_t at = 0;
  for (const char* line : lines) {
    std::size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\nlog:\n" << text;
    at = found + 1;
  }
}

}  // namespace gameprocess
