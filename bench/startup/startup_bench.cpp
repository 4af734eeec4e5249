// Start-up timing of the game program, beside a bare SDL2 + OpenGL window.
//
//   startup_bench [runs]   runs both children `runs` times (default 7) per
//                          display (headless, then Xvfb when installed) and
//                          prints the medians; then the idle main menu's
//                          share of the processor on each display
//
// The children mark moments on the monotonic clock; the parent takes the
// time just before it starts a child as the process start:
//   bare:  the program startup_bare (SDL2 and OpenGL only): SDL video, a
//          window and GL context as the game makes them, one clear and the
//          first swap;
//   game:  the shell's own start-up (window, Res, InitGame) to its end, then
//          GUI_NextDialog("MAINMENU") and frames until the first one is
//          presented. The one-second pauses and the movies are left out.
//   idle:  the same start, then the shell's main loop on the open main menu
//          with nothing to do; the parent reads the child's processor time
//          (all its threads, as top shows it) over a few seconds of wall time.
// The game child runs from a copy of the game folder, so it loads the same
// libraries and archives as the game program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Engine/movie/movie.h"
#include "Engine/render/device.h"
#include "Engine/sound/sound.h"
#include "Engine/timing/frameclock.h"
#include "game/frame/frame.h"
#include "gui/framework/gui.h"
#include "game/shell/shell.h"
#include "game/startup/resdll.h"
#include "platform/window/input.h"
#include "platform/window/video.h"
#include "platform/window/window.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void Mark(const char* name) { std::printf("%s %lld\n", name, NowNs()); }

int GameChild(bool idle) {
  bProcessWindowMessages = true;
  if (!CreateMainWindow()) return 1;
  InitResDLL();
  plat::ShowGameWindow(hWnd);
  plat::ShowCursor(false);
  if (!InitGame()) return 1;
  Mark("startup_end");
  InitMovie();
  // State 6 of the main loop, without the movies before it.
  PlayMainBGM();
  if (lpDIMouse) lpDIMouse->Acquire();
  if (lpDIKeyboard) lpDIKeyboard->Acquire();
  dwCurrentTime = GetRealTime();
  Mark("menu_open");
  GUI_NextDialog("MAINMENU");
  nMainState = 7;
  DWORD opened = dwCurrentTime;
  while (dwCurrentTime == opened)
    if (!UpdateGameFrame()) return 1;
  Mark("menu_frame");
  std::fflush(stdout);
  if (idle) RunMainLoop();  // until the parent's SIGTERM
  _exit(0);
}

// Runs this program as a child in `folder` with `mode`; the child's marks
// relative to the moment before the start, in milliseconds.
std::map<std::string, double> RunChild(const fs::path& program, const fs::path& folder, const char* mode,
                                       const std::vector<std::string>& env) {
  int out[2];
  if (::pipe(out) != 0) return {};
  std::vector<std::string> envText(env);
  for (char** e = environ; *e; ++e) envText.push_back(*e);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string prog = program.string(), modeText = mode;
  char* argv[] = {prog.data(), modeText.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  long long start = NowNs();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, prog.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[512];
  ssize_t n;
  while (spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  if (spawned == 0) ::waitpid(pid, &status, 0);
  std::map<std::string, double> marks;
  char name[64];
  long long at = 0;
  for (const char* p = text.c_str(); std::sscanf(p, "%63s %lld", name, &at) == 2;) {
    marks[name] = (at - start) / 1e6;
    p = std::strchr(p, '\n');
    if (!p) break;
    ++p;
  }
  return marks;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Xvfb on a free display; its pid and ":N" (empty when it cannot start).
std::pair<pid_t, std::string> StartXvfb() {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, ""};
  std::string fd = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (spawned == 0 && ::poll(&p, 1, 30000) > 0) {
    char c;
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  ::close(fds[0]);
  if (spawned != 0 || number.empty()) return {-1, ""};
  return {pid, ":" + number};
}

// The machine's load average over the last minute: the figures move with it.
std::string LoadAverage() {
  std::FILE* f = std::fopen("/proc/loadavg", "r");
  if (!f) return "unknown";
  char text[64] = {};
  bool read = std::fscanf(f, "%63s", text) == 1;
  std::fclose(f);
  return read ? text : "unknown";
}

void Measure(const char* display, const fs::path& bareProgram, const fs::path& program, const fs::path& folder,
             const std::vector<std::string>& env, int runs) {
  std::vector<double> bare, startup, menu, total;
  for (int i = 0; i < runs; ++i) {
    auto b = RunChild(bareProgram, folder, "--bare", env);
    auto g = RunChild(program, folder, "--game", env);
    if (b.count("first_frame")) bare.push_back(b["first_frame"]);
    if (g.count("startup_end") && g.count("menu_open") && g.count("menu_frame")) {
      startup.push_back(g["startup_end"]);
      menu.push_back(g["menu_frame"] - g["menu_open"]);
      total.push_back(g["startup_end"] + g["menu_frame"] - g["menu_open"]);
    }
  }
  double b = Median(bare), t = Median(total);
  std::printf("%-9s bare window first frame %7.1f ms | game start-up %7.1f ms + main menu to first frame %6.1f ms "
              "= %7.1f ms (%.2fx the bare window; %zu/%d runs; load %s)\n",
              display, b, Median(startup), Median(menu), t, b > 0 ? t / b : 0.0, total.size(), runs,
              LoadAverage().c_str());
}

// Processor time of a process (user and system, all threads) in seconds;
// negative when it cannot be read.
double ProcessCpuSeconds(pid_t pid) {
  std::string path = "/proc/" + std::to_string(pid) + "/stat";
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
  if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return -1;
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The idle main menu: the game child in its main loop with the menu open;
// the share of one processor it takes over `seconds`, or a negative value
// when the child did not get there.
double IdleMenuCpuShare(const fs::path& program, const fs::path& folder, const std::vector<std::string>& env,
                        double seconds) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  std::vector<std::string> envText(env);
  for (char** e = environ; *e; ++e) envText.push_back(*e);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string prog = program.string(), modeText = "--idle";
  char* argv[] = {prog.data(), modeText.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, prog.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[512];
  ssize_t n;
  while (spawned == 0 && text.find("menu_frame") == std::string::npos &&
         (n = ::read(out[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  if (spawned != 0) return -1;
  double share = -1;
  if (text.find("menu_frame") != std::string::npos) {
    // The first second after the menu opens still settles (textures, music
    // start); the measured window follows it.
    timespec settle{1, 0};
    ::nanosleep(&settle, nullptr);
    long long wall0 = NowNs();
    double cpu0 = ProcessCpuSeconds(pid);
    timespec wait{static_cast<time_t>(seconds), static_cast<long>((seconds - static_cast<long>(seconds)) * 1e9)};
    ::nanosleep(&wait, nullptr);
    double cpu1 = ProcessCpuSeconds(pid);
    long long wall1 = NowNs();
    if (cpu0 >= 0 && cpu1 >= 0) share = (cpu1 - cpu0) / ((wall1 - wall0) / 1e9);
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return share;
}

void MeasureIdle(const char* display, const fs::path& program, const fs::path& folder,
                 const std::vector<std::string>& env, int runs) {
  std::vector<double> shares;
  for (int i = 0; i < runs; ++i) {
    double share = IdleMenuCpuShare(program, folder, env, 3.0);
    if (share >= 0) shares.push_back(share);
  }
  if (shares.empty()) {
    std::printf("%-9s idle main menu: the game child never opened the menu\n", display);
    return;
  }
  std::printf("%-9s idle main menu: %5.1f%% of one processor (median; %zu/%d runs of 3 s; load %s)\n", display,
              Median(shares) * 100.0, shares.size(), runs, LoadAverage().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--game") == 0) return GameChild(false);
  if (argc > 1 && std::strcmp(argv[1], "--idle") == 0) return GameChild(true);
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

  // A copy of the game folder with this program in it, and a settings file
  // without the intro (the movies are not timed anyway).
  fs::path folder = fs::temp_directory_path() / ("quarn_startup_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Only the programs, libraries and archives: a play leaves its settings and
  // log beside them.
  for (const auto& entry : fs::directory_iterator(QUARN_GAME_FOLDER)) {
    if (!entry.is_regular_file()) continue;
    char magic[4] = {};
    std::FILE* f = std::fopen(entry.path().c_str(), "rb");
    bool program = f && std::fread(magic, 1, 4, f) == 4 && std::memcmp(magic, "\x7F" "ELF", 4) == 0;
    if (f) std::fclose(f);
    if (program || entry.path().extension() == ".dva") fs::copy_file(entry.path(), folder / entry.path().filename());
  }
  fs::path program = folder / "startup_bench";
  fs::copy_file("/proc/self/exe", program);
  fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
  // The bare window is a program of its own, linked with SDL2 and OpenGL
  // only: it must not pay for loading the game's libraries.
  const fs::path bare = fs::read_symlink("/proc/self/exe").parent_path() / "startup_bare";

  const std::vector<std::string> quiet = {"QUARN_HEADLESS=1", "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"};
  std::vector<std::string> headless = quiet;
  headless.push_back("SDL_VIDEODRIVER=offscreen");
  Measure("headless", bare, program, folder, headless, runs);
  MeasureIdle("headless", program, folder, headless, 3);

  auto [xvfb, display] = StartXvfb();
  if (xvfb > 0) {
    std::vector<std::string> x = quiet;
    x.push_back("SDL_VIDEODRIVER=x11");
    x.push_back("DISPLAY=" + display);
    Measure("Xvfb", bare, program, folder, x, runs);
    MeasureIdle("Xvfb", program, folder, x, 3);
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
  } else {
    std::printf("Xvfb        not available\n");
  }
  fs::remove_all(folder);
  return 0;
}
