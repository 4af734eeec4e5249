// The program's entry, its window, the main loop with its state machine and
// message pump, the shutdown and the restart.
#include "game/shell/shell.h"

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Engine/log/tolvlog.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/movie/movie.h"
#include "Engine/sound/sound.h"
#include "Engine/timing/frameclock.h"
#include "game/frame/frame.h"
#include "game/input/input.h"
#include "game/settings/options.h"
#include "game/settings/settingsfile.h"
#include "game/shell/pending.h"
#include "game/startup/resdll.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/video.h"

extern char** environ;

HINSTANCE hInstance = nullptr;
HWND hWnd = nullptr;
char sINIFileName[256];
int DisplayResWidth = 0, DisplayResHeight = 0;
bool bProcessWindowMessages = false;
int nMainState = 0;
int bPlayIntro = 1;
int DebugMode = 0;
int bHalt = 0;
int bRestart = 0;
char RestartCmdLine[256];
double APPLICATION_VERSION = 1.102;
DWORD dwCurrentTime = 0, dwPreviousTime = 0;

namespace {

constexpr char kSettingsName[] = "/velko3d.ini";
constexpr int kCommandLineSize = 1024;

// Splits at blanks and tabs.
std::vector<std::string> SplitWords(const char* text) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == ' ' || *p == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(*p);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Starts this program's own file again with the words after the first one
// as its arguments; no shell sees the text. The child is not waited for.
void SpawnProgram(const char* commandLine) {
  std::vector<std::string> words = SplitWords(commandLine);
  std::string program = plat::GetProgramFolder() + "/quarn";
  std::vector<char*> argv;
  argv.push_back(program.data());
  for (std::size_t i = 1; i < words.size(); ++i) argv.push_back(words[i].data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
}

RestartLauncher g_launcher = SpawnProgram;

void LogMessageBox(const char* line) { TolvLog.WriteLog("%s\r\n", line); }

void SleepOneSecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); }

// Keyboard, mouse motion or mouse button input waiting in the queue.
bool InputWaiting() { return SDL_HasEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL) == SDL_TRUE; }

// Takes the messages of one pass; false when a quit message arrived.
bool PumpMessages() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) return false;
    plat::FeedInputEvent(e);
    MainWndProc(e);
    if (!InputWaiting()) break;
  }
  return true;
}

void Shutdown() {
  ++nMainState;
  bProcessWindowMessages = false;
  ReleaseMovie();
  if (lpDIKeyboard) lpDIKeyboard->Unacquire();
  if (lpDIMouse) lpDIMouse->Unacquire();
  ReleaseEventHandler();
  GUI_DestroyAllDialog();
  StopAllSound();
  ReleaseSceneAtOnce();
  ReleaseGame();
  ReleaseResDLL();
  SDL_ShowCursor(SDL_ENABLE);
  ClipCursorToWindow(false);
  LaunchRestart();
  plat::DestroyGameWindow(hWnd);
  hWnd = nullptr;
}

}  // namespace

void MakeINIFileName() {
  // A current folder too long for the buffer leaves the path relative: it
  // still names the same file in the current folder.
  std::string folder = plat::GetCurrentFolder();
  if (folder.size() + sizeof kSettingsName <= sizeof sINIFileName)
    std::snprintf(sINIFileName, sizeof sINIFileName, "%s%s", folder.c_str(), kSettingsName);
  else
    std::snprintf(sINIFileName, sizeof sINIFileName, "%s", kSettingsName + 1);
}

int IsInGameLoop() { return nMainState == 7 ? 1 : 0; }

void Restart(char* commandLine) {
  // Longer argument text is cut to the buffer.
  std::snprintf(RestartCmdLine, sizeof RestartCmdLine, "%s", commandLine ? commandLine : "");
  bHalt = 1;
  bRestart = 1;
}

void PlayIntroMovie() {
  nMainState = 4;
  bPlayIntro = 1;
  StopBGM();
}

void LaunchRestart() {
  if (!bRestart) return;
  char commandLine[sizeof RestartCmdLine + 8];
  std::snprintf(commandLine, sizeof commandLine, "QUARN %s", RestartCmdLine);
  g_launcher(commandLine);
}

void SetRestartLauncher(RestartLauncher launcher) { g_launcher = launcher ? launcher : SpawnProgram; }

bool CreateMainWindow() {
  MakeINIFileName();
  bV3DFullScreen = 1;
  if (!plat::VideoInit()) return false;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    DisplayResWidth = mode.w;
    DisplayResHeight = mode.h;
  } else {
    DisplayResWidth = SCREEN_X;
    DisplayResHeight = SCREEN_Y;
  }
  bool full = bV3DFullScreen != 0;
  hWnd = plat::CreateGameWindow("Quarn", full ? DisplayResWidth : SCREEN_X, full ? DisplayResHeight : SCREEN_Y, full);
  plat::VideoQuit();  // the window holds its own use of the video subsystem
  return hWnd != nullptr;
}

void ClipCursorToWindow(bool on) {
  if (hWnd) SDL_SetWindowGrab(hWnd, on ? SDL_TRUE : SDL_FALSE);
}

void GetWindowPlacementRect(RECT* rect) {
  if (!rect) return;
  // SDL places windows by their client area, so the frame offsets are 0.
  int cl = 0, ct = 0;
  if (hWnd) SDL_GetWindowPosition(hWnd, &cl, &ct);
  int wl = cl, wt = ct;
  rect->left = SCREEN_LEFT + wl - cl;
  rect->top = SCREEN_TOP + wt - ct;
  rect->right = SCREEN_LEFT + SCREEN_X;
  rect->bottom = SCREEN_TOP + SCREEN_Y;
}

void ParseCommandLine(char* text) {
  char work[kCommandLineSize];
  std::snprintf(work, sizeof work, "%s", text ? text : "");
  for (const std::string& word : SplitWords(work)) {
    if (plat::EqualNoCase(word, "option_graphic")) {
      GUI_NextDialog("OPTIONMENU");
      ReadOptionGraphics();
      GUI_NextDialog("OPTIONGRAPHIC");
    }
  }
}

bool RunMainState() {
  switch (nMainState) {
    case 1:
      nMainState = 2;
      return false;
    case 2:
      if (UpdateMovie()) {
        SleepOneSecond();
        PlayMovie("movie\\wemba.mpg");
        nMainState = 3;
      }
      break;
    case 3:
      if (UpdateMovie()) {
        SleepOneSecond();
        PlayMovie("movie\\duvo.mpeg");
        nMainState = 4;
      }
      break;
    case 4:
      if (UpdateMovie()) {
        SleepOneSecond();
        if (bPlayIntro) {
          PlayMovie("movie\\intro.mpg");
          nMainState = 5;
        } else {
          nMainState = 6;
        }
      }
      break;
    case 5:
      if (UpdateMovie()) nMainState = 6;
      break;
    case 6:
      PlayMainBGM();
      if (lpDIMouse) lpDIMouse->Acquire();
      if (lpDIKeyboard) lpDIKeyboard->Acquire();
      dwCurrentTime = GetRealTime();
      GUI_NextDialog("MAINMENU");
      nMainState = 7;
      break;
    default:
      break;
  }
  return true;
}

int WinMain(HINSTANCE instance, char* commandLine, int) {
  hInstance = instance;
  bProcessWindowMessages = true;
  plat::SetMessageBoxLogSink(LogMessageBox);
  if (!CreateMainWindow()) return 0;
  InitResDLL();
  plat::ShowGameWindow(hWnd);
  SDL_ShowCursor(SDL_DISABLE);
  if (!InitGame()) return 0;
  ParseCommandLine(commandLine);
  InitMovie();
  nMainState = 1;

  for (;;) {
    if (!PumpMessages()) break;
    if (!RunMainState()) continue;
    if (nMainState == 7 && !UpdateGameFrame()) break;
  }
  Shutdown();
  return 0;
}
