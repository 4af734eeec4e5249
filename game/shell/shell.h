// The program shell: the main window, the start-up sequence with its loading
// screen, the main state machine and message pump, the shutdown and restart.
#pragma once
#include "platform/graphics/d3dtypes.h"

struct TEXTURE;

extern HINSTANCE hInstance;
extern HWND hWnd;
extern int DisplayResWidth, DisplayResHeight;
extern bool bProcessWindowMessages;
extern int nMainState;
extern int bHalt;
extern int bRestart;
extern char RestartCmdLine[256];
extern char QUARN_VERSION[256];
extern DWORD dwCurrentTime, dwPreviousTime;

constexpr int kLoadingTextLines = 20;
constexpr int kLoadingTextLength = 64;
extern char aLoadingText[kLoadingTextLines][kLoadingTextLength];
extern int nLoadingTextCount;
extern int nLoadingDots;

extern TEXTURE* pShadowTexture;
extern TEXTURE* SayMarkTexture;
extern TEXTURE* pCursorTexture;

// ---- exported to the other libraries ----------------------------------------
// 1 while the main loop runs frames (state 7).
int IsInGameLoop();
// Ends the program after this frame and starts it again with these
// arguments (null: none).
void Restart(char* commandLine);
// Replays the intro movie, then reopens the main menu.
void PlayIntroMovie();

// ---- the shell's own operations ----------------------------------------------
// The program's exit status: 0 after the main loop, kStartupFailed when
// start-up could not finish (the player was told why).
constexpr int kStartupFailed = 1;
int WinMain(HINSTANCE instance, char* commandLine, int showCommand);
bool CreateMainWindow();
int InitGame();
// Tells the player why start-up stops: an error box over the game window, or
// the terminal (and the log) when headless.
void ReportStartupFailure(const char* text);
void ReleaseGame();
// Each word "option_graphic" (any case) opens the options hub and then the
// graphics options; other words are ignored.
void ParseCommandLine(char* text);
void ShowLoadingText(const char* text);
void ShowLoadingProgress();
void PrecacheGameData();
void ReleasePrecache();
void InitGameLibraries();
void ReleaseGameLibraries();
void ResetWorldTables();
void ShowVersionText();
void LoadCursorTexture();
void ReleaseCursorTexture();
void MakeVersionText();
void ClipCursorToWindow(bool on);
void GetWindowPlacementRect(RECT* rect);
// One pass of the main state machine (states 1 to 7); false when the main
// loop ends.
bool RunMainState();

// The main loop: message pump, state machine and frames, until a quit
// message or a frame that ends the game. Between frames it waits for the
// next one or a message.
void RunMainLoop();
// Milliseconds from `now` until the frame clock has the next frame due for
// UpdateGameFrame (at most one frame's gap); 0 when one is due or no frame
// has run yet.
DWORD MsUntilNextFrame(DWORD now);

// The last step of the shutdown: when a restart was asked for, the program
// with "QUARN " and the stored arguments takes this process's place (through
// the platform's process launcher, which tests replace); returns only when
// it could not.
void LaunchRestart();

// The six texture packages on their folders, and their release.
void InitAllTexturePackage();
void ReleaseAllTexturePackage();
// The three bitmap fonts; GFontNormal becomes the default font. 0 at the
// first font that does not load.
int InitFont();
