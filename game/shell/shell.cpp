// The program's entry, its window, the main loop with its state machine and
// message pump, the shutdown and the restart.
#include "game/shell/shell.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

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
#include "game/shell/eventlib.h"
#include "gui/framework/gui.h"
#include "game/world/scene.h"
#include "game/startup/resdll.h"
#include "platform/system/clock.h"
#include "platform/files/fs.h"
#include "platform/window/msgbox.h"
#include "platform/system/process.h"
#include "platform/system/text.h"
#include "platform/window/video.h"
#include "platform/window/window.h"
#include "platform/window/windowlost.h"
#include "platform/window/winmsg.h"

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

// The box's line comes with its line ending.
void LogMessageBox(const char* line) { TolvLog.WriteLog("%s", line); }

void SleepOneSecond() { plat::SleepMs(1000); }

// Takes the messages of one pass: one message, then more only while
// keyboard or mouse input waits. false when a quit message arrived.
bool PumpMessages() {
  MSG msg;
  while (plat::PeekMessage(&msg)) {
    if (msg.message == WM_QUIT) return false;
    MainWndProc(msg);
    if (!plat::InputWaiting()) break;
  }
  return true;
}

void Shutdown() {
  ++nMainState;
  if (plat::GameWindowLost())
    TolvLog.WriteLog("The game window was destroyed from outside: the program is ending\r\n");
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
  plat::ShowCursor(true);
  ClipCursorToWindow(false);
  plat::DestroyGameWindow(hWnd);
  hWnd = nullptr;
  plat::VideoShutdown();
  // Last: the restarted program takes this one's place.
  LaunchRestart();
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
  // The first word names this program; no shell sees the arguments. The
  // new program replaces this one (same process, parent and terminal), so
  // whoever started the game, a terminal or a script waiting for it, still
  // has it. When that fails the program says why and ends normally.
  if (!plat::ReplaceProcess(commandLine))
    std::fprintf(stderr, "quarn: the game could not be started again: %s\n", std::strerror(errno));
}

bool CreateMainWindow() {
  MakeINIFileName();
  bV3DFullScreen = 1;
  if (!plat::VideoInit()) return false;
  if (!plat::GetDesktopSize(&DisplayResWidth, &DisplayResHeight)) {
    DisplayResWidth = SCREEN_X;
    DisplayResHeight = SCREEN_Y;
  }
  bool full = bV3DFullScreen != 0;
  hWnd = plat::CreateGameWindow("Quarn", full ? DisplayResWidth : SCREEN_X, full ? DisplayResHeight : SCREEN_Y, full);
  plat::VideoQuit();  // the window holds its own use of the video subsystem
  return hWnd != nullptr;
}

void ClipCursorToWindow(bool on) { plat::ClipCursor(on ? hWnd : nullptr); }

void GetWindowPlacementRect(RECT* rect) {
  if (!rect) return;
  POINT client{}, window{};
  plat::GetClientOrigin(hWnd, &client);
  plat::GetWindowOrigin(hWnd, &window);
  rect->left = SCREEN_LEFT + window.x - client.x;
  rect->top = SCREEN_TOP + window.y - client.y;
  rect->right = SCREEN_LEFT + SCREEN_X;
  rect->bottom = SCREEN_TOP + SCREEN_Y;
}

void ParseCommandLine(char* text) {
  char work[kCommandLineSize];
  std::snprintf(work, sizeof work, "%s", text ? text : "");
  // The dialogs open now, before the movies; the main menu opens over them
  // when the movies end.
  for (const std::string& word : plat::SplitCommandLine(work)) {
    if (!plat::EqualNoCase(word, "option_graphic")) continue;
    GUI_NextDialog("OPTIONMENU");
    ReadOptionGraphics();
    GUI_NextDialog("OPTIONGRAPHIC");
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
      // Clicks and keys made while a movie played waited in the GUI's queue:
      // they would press whatever button of the menu lies under them.
      GUI_FlushInput();
      GUI_NextDialog("MAINMENU");
      nMainState = 7;
      break;
    default:
      break;
  }
  return true;
}

DWORD MsUntilNextFrame(DWORD now) {
  if (dwCurrentTime == 0 || dwFrameGap == 0) return 0;
  // The frame clock's own test (SimulateFrameRate) with the real time that
  // will have passed since the last frame, in wrapping arithmetic.
  DWORD elapsed = static_cast<std::int32_t>(now - dwCurrentTime) < 0 ? 0 : now - dwCurrentTime;
  auto left = static_cast<std::int32_t>((dwV3DCurrentFrameTick + dwFrameGap) - (dwV3DSimulFrameTick + elapsed));
  if (left <= 0) return 0;
  return static_cast<DWORD>(left) < dwFrameGap ? static_cast<DWORD>(left) : dwFrameGap;
}

void RunMainLoop() {
  for (;;) {
    if (!PumpMessages()) break;
    if (!RunMainState()) continue;
    if (nMainState != 7) continue;
    if (!UpdateGameFrame()) break;
    // Between frames there is nothing to do: the loop sleeps until the next
    // frame is due or a message arrives, instead of asking the clock again
    // and again.
    if (nMainState == 7)
      if (DWORD wait = MsUntilNextFrame(GetRealTime())) plat::WaitForMessage(wait);
  }
}

int WinMain(HINSTANCE instance, char* commandLine, int) {
  hInstance = instance;
  bProcessWindowMessages = true;
  plat::SetMessageBoxLogSink(LogMessageBox);
  if (!CreateMainWindow()) {
    // The player started it from a terminal: say there why nothing opens.
    std::fprintf(stderr, "quarn: cannot open the game window: %s\n", plat::VideoError().c_str());
    if (!plat::DisplayPresent())
      std::fprintf(stderr,
                   "quarn: no display found. To run without one, start it with QUARN_HEADLESS=1 "
                   "(or SDL_VIDEODRIVER=offscreen).\n");
    else if (!plat::IsHeadless())
      ReportStartupFailure(("Cannot open the game window.\n" + plat::VideoError()).c_str());
    return kStartupFailed;
  }
  InitResDLL();
  plat::ShowGameWindow(hWnd);
  plat::ShowCursor(false);
  if (!InitGame()) return kStartupFailed;
  ParseCommandLine(commandLine);
  InitMovie();
  nMainState = 1;

  RunMainLoop();
  Shutdown();
  return 0;
}
