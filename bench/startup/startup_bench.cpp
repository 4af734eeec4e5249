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
#include "bench/net/benchprocess.h"
#include "game/frame/frame.h"
#include "gui/framework/gui.h"
#include "game/shell/shell.h"
#include "game/startup/resdll.h"
#include "platform/window/input.h"
#include "platform/window/video.h"
#include "platform/window/window.h"

namespace fs = std::filesystem;
using netbench::CChild;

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
  // The window's drawable size and where the picture lands in it: the
  // present pass scales the picture when the two differ.
  int ww = 0, wh = 0;
  plat::GetWindowDrawableSize(hWnd, &ww, &wh);
  RECT fit = plat::FitPicture(ww, wh, SCREEN_X, SCREEN_Y);
  std::printf("window %d %d %d %d %d %d\n", ww, wh, static_cast<int>(SCREEN_X), static_cast<int>(SCREEN_Y),
              static_cast<int>(fit.right - fit.left), static_cast<int>(fit.bottom - fit.top));
  Mark("menu_frame");
  std::fflush(stdout);
  if (idle) RunMainLoop();  // until the parent's SIGTERM
  _exit(0);
}

// Runs this program as a child in `folder` with `mode`; the child's marks
// relative to the moment before the start, in milliseconds.
std::map<std::string, double> RunChild(const fs::path& program, const fs::path& folder, const char* mode,
                                       const std::vector<std::string>& env) {
  CChild child;
  long long start = NowNs();
  if (!child.Start(program.string(), {mode}, folder.string(), env)) return {};
  std::map<std::string, double> marks;
  std::string line;
  char name[64];
  long long at = 0;
  while (child.ReadLine(&line, 120))
    if (std::sscanf(line.c_str(), "%63s %lld", name, &at) == 2) marks[name] = (at - start) / 1e6;
  child.Wait(30);
  return marks;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Xvfb on a free display, which it writes on its output; ":N", or empty
// when it cannot start.
std::string StartXvfb(CChild* xvfb) {
  std::string number;
  if (!xvfb->Start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, "", {}) ||
      !xvfb->ReadLine(&number, 30) || number.empty())
    return "";
  return ":" + number;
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
              netbench::LoadAverage().c_str());
}

// One idle-menu run: the process's share of one processor, the main
// thread's part of it (the rest is the renderer's threads), and the window
// the picture was presented on.
struct IdleRun {
  double share = -1, mainShare = -1;
  int windowW = 0, windowH = 0, pictureW = 0, pictureH = 0, shownW = 0, shownH = 0;
};

// The idle main menu: the game child in its main loop with the menu open;
// the share of one processor it takes over `seconds` (negative when the
// child did not get there).
IdleRun IdleMenuCpuShare(const fs::path& program, const fs::path& folder, const std::vector<std::string>& env,
                        double seconds) {
  IdleRun run;
  CChild child;
  if (!child.Start(program.string(), {"--idle"}, folder.string(), env)) return run;
  std::string line;
  bool open = false;
  while (!open && child.ReadLine(&line, 120)) {
    if (line.rfind("window ", 0) == 0)
      std::sscanf(line.c_str(), "window %d %d %d %d %d %d", &run.windowW, &run.windowH, &run.pictureW, &run.pictureH,
                  &run.shownW, &run.shownH);
    open = line.rfind("menu_frame", 0) == 0;
  }
  if (open) {
    // The first second after the menu opens still settles (textures, music
    // start); the measured window follows it.
    timespec settle{1, 0};
    ::nanosleep(&settle, nullptr);
    long long wall0 = NowNs();
    double cpu0 = child.CpuSeconds(), main0 = child.MainThreadCpuSeconds();
    timespec wait{static_cast<time_t>(seconds), static_cast<long>((seconds - static_cast<long>(seconds)) * 1e9)};
    ::nanosleep(&wait, nullptr);
    double cpu1 = child.CpuSeconds(), main1 = child.MainThreadCpuSeconds();
    double wall = (NowNs() - wall0) / 1e9;
    if (cpu0 >= 0 && cpu1 >= 0) run.share = (cpu1 - cpu0) / wall;
    if (main0 >= 0 && main1 >= 0) run.mainShare = (main1 - main0) / wall;
  }
  child.Stop();
  return run;
}

void MeasureIdle(const char* display, const fs::path& program, const fs::path& folder,
                 const std::vector<std::string>& env, int runs) {
  std::vector<IdleRun> done;
  for (int i = 0; i < runs; ++i) {
    IdleRun run = IdleMenuCpuShare(program, folder, env, 3.0);
    if (run.share >= 0) done.push_back(run);
  }
  if (done.empty()) {
    std::printf("%-9s idle main menu: the game child never opened the menu\n", display);
    return;
  }
  // The median run, with its own split, so the parts add up.
  std::sort(done.begin(), done.end(), [](const IdleRun& a, const IdleRun& b) { return a.share < b.share; });
  const IdleRun& m = done[done.size() / 2];
  std::printf("%-9s idle main menu: %5.1f%% of one processor (main thread %.1f%%, renderer threads %.1f%%; "
              "median; %zu/%d runs of 3 s; load %s)\n",
              display, m.share * 100.0, m.mainShare * 100.0, (m.share - m.mainShare) * 100.0, done.size(), runs,
              netbench::LoadAverage().c_str());
  std::printf("%-9s   window %dx%d, the %dx%d picture shown at %dx%d%s\n", display, m.windowW, m.windowH, m.pictureW,
              m.pictureH, m.shownW, m.shownH,
              m.shownW == m.pictureW && m.shownH == m.pictureH ? " (unscaled)" : " (scaled with smoothing)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--game") == 0) return GameChild(false);
  if (argc > 1 && std::strcmp(argv[1], "--idle") == 0) return GameChild(true);
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

  // A copy of the game folder with this program in it, and a settings file
  // without the intro (the movies are not timed anyway).
  fs::path folder = fs::temp_directory_path() / ("quarn_startup_bench_" + std::to_string(::getpid()));
  // Only the programs, libraries and archives: a play leaves its settings and
  // log beside them.
  fs::path program = netbench::MakeGameCopy(folder, QUARN_GAME_FOLDER, QUARN_GAME_FOLDER, "startup_bench");
  if (program.empty()) {
    std::printf("startup_bench: the game folder could not be copied to %s\n", folder.c_str());
    fs::remove_all(folder);
    return 1;
  }
  // The bare window is a program of its own, linked with SDL2 and OpenGL
  // only: it must not pay for loading the game's libraries.
  const fs::path bare = fs::read_symlink("/proc/self/exe").parent_path() / "startup_bare";

  const std::vector<std::string> quiet = {"QUARN_HEADLESS=1", "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"};
  std::vector<std::string> headless = quiet;
  headless.push_back("SDL_VIDEODRIVER=offscreen");
  Measure("headless", bare, program, folder, headless, runs);
  MeasureIdle("headless", program, folder, headless, std::min(3, runs));

  CChild xvfb;
  std::string display = StartXvfb(&xvfb);
  if (!display.empty()) {
    std::vector<std::string> x = quiet;
    x.push_back("SDL_VIDEODRIVER=x11");
    x.push_back("DISPLAY=" + display);
    Measure("Xvfb", bare, program, folder, x, runs);
    MeasureIdle("Xvfb", program, folder, x, std::min(3, runs));
  } else {
    std::printf("Xvfb        not available\n");
  }
  xvfb.Stop();
  fs::remove_all(folder);
  return 0;
}
