// The start-up sequence, its loading screen and the matching release of the
// game's data.
#include <cstdio>
#include <cstring>

#include "Engine/anim2d/anim2d.h"
#include "Engine/file/fileservice.h"
#include "Engine/log/tolvlog.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/sound/sound.h"
#include "Engine/text/font.h"
#include "game/equipment/registry.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/groundspot.h"
#include "game/effect/effectpools.h"
#include "game/effect/toss.h"
#include "game/settings/gameini.h"
#include "game/settings/options.h"
#include "game/settings/settingsfile.h"
#include "game/shell/eventlib.h"
#include "net/game/netquarn.h"
#include "gui/framework/gui.h"
#include "game/missions/mission.h"
#include "game/shell/shell.h"
#include "game/startup/archives.h"
#include "game/world/charcache.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/startup/soundhost.h"
#include "platform/system/crand.h"
#include "platform/window/msgbox.h"
#include "tavrix/tavrix.h"

char QUARN_VERSION[256];
char aLoadingText[kLoadingTextLines][kLoadingTextLength];
// Rows of aLoadingText in use, which is also the index of the next row to fill.
int nLoadingTextCount = 0;
// Dots the next progress line gets; it grows by one per call, so the line lengthens as start-up
// advances.
int nLoadingDots = 1;
TEXTURE* pShadowTexture = nullptr;
TEXTURE* SayMarkTexture = nullptr;
TEXTURE* pCursorTexture = nullptr;

void ReportStartupFailure(const char* text) {
  plat::MessageBoxA(text, "ERROR!", plat::MB_OK | plat::MB_ICONERROR);
}

// With APPLICATION_VERSION at 1.102 this gives "Ver1.102", which ShowVersionText shows as "QUARN
// Ver1.102".
void MakeVersionText() { std::snprintf(QUARN_VERSION, sizeof QUARN_VERSION, "Ver%5.3f", APPLICATION_VERSION); }

void ShowLoadingText(const char* text) {
  // The screen holds 20 lines; a start-up uses five, more are not shown.
  if (nLoadingTextCount >= kLoadingTextLines) return;
  std::snprintf(aLoadingText[nLoadingTextCount], kLoadingTextLength, "%s", text ? text : "");
  ++nLoadingTextCount;
  BeginScene();
  // Every call draws a scene of its own, so the earlier rows are drawn again with the new one; row
  // 3 lands at 6 percent of the screen height.
  for (int i = 0; i < nLoadingTextCount; ++i)
    ShowText(aLoadingText[i], SCREEN_X * 0.02f, SCREEN_Y * 0.02f * static_cast<float>(i), nullptr);
  EndScene();
}

void ShowLoadingProgress() {
  char line[kLoadingTextLength];
  int dots = nLoadingDots < 0 ? 0 : nLoadingDots;
  int length = std::snprintf(line, sizeof line, "Loading Game System");
  // The base text has 19 characters and the last byte is kept for the terminator, so at most 44
  // dots fit in the 64 bytes however high the counter goes.
  for (int i = 0; i < dots && length < kLoadingTextLength - 1; ++i) line[length++] = '.';
  line[length] = 0;
  ++nLoadingDots;
  ShowLoadingText(line);
  // Gives the row back, so the next text overwrites the progress line instead of appearing below
  // it.
  if (nLoadingTextCount > 0) --nLoadingTextCount;
}

void ShowVersionText() {
  char line[sizeof QUARN_VERSION + 8];
  std::snprintf(line, sizeof line, "QUARN %s", QUARN_VERSION);
  ShowLoadingText(line);
  // Two blank rows: with the version in row 0, the progress line then stays in row 3, until
  // "Initializing GUI..." takes that row.
  ShowLoadingText("");
  ShowLoadingText("");
}

void ResetWorldTables() {
  plat::SRand(GetRealTime());
  ClearCharacterTable();
}

void LoadCursorTexture() {
  RegisterNewTexture(&InterfaceTexture, "cursor/c_01.tga", &pCursorTexture, 0);
  // In windowed mode the cursor is confined to the game window; Shutdown lifts this with
  // ClipCursorToWindow(false).
  if (!bV3DFullScreen) ClipCursorToWindow(true);
}

void ReleaseCursorTexture() {
  if (pCursorTexture) ReleaseTexture(pCursorTexture, 0);
  pCursorTexture = nullptr;
}

void PrecacheGameData() {
  int n = GetNumCharacters();
  // Character ids start at 1, so the last id equals the count. The progress line is redrawn before
  // each one, adding a dot per character.
  for (int id = 1; id <= n; ++id) {
    ShowLoadingProgress();
    PrecacheCharacter(id);
  }
  RegisterNewTexture(&EffectTexture, "SHADOWM.TGA", &pShadowTexture, 0);
  RegisterNewTexture(&EffectTexture, "menu/saymark.TGA", &SayMarkTexture, 0);
  CreateGroundSpot(1280);
  MakeGlobalTossList(500);
  ShowLoadingProgress();
  InitEffectList();
}

void ReleasePrecache() {
  TolvLog.WriteLog("release precache\r\n");
  if (pShadowTexture) ReallocateTexture(pShadowTexture);
  if (SayMarkTexture) ReallocateTexture(SayMarkTexture);
  // Cleared so that a second call skips both textures and no later code uses the old pointers.
  pShadowTexture = SayMarkTexture = nullptr;
  ReleaseGlobalTossList();
  ReleaseEffectList();
  DeleteGroundSpot();
  ReleasePrecacheCharacters();
}

void InitGameLibraries() {
  ShowLoadingProgress();
  // The result is ignored on purpose of going on: without the library, the event calls simply do
  // nothing.
  LoadEventHandler("event.dll");
  ShowLoadingProgress();
  NET_GlobalInit();
  ShowLoadingProgress();
  GUI_Initialize();
}

// The event library is not released here, because Shutdown calls ReleaseEventHandler before it
// reaches ReleaseGame.
void ReleaseGameLibraries() {
  NET_GlobalRelease();
  GUI_Release();
}

// Runs once, after the window exists, since the engine is given hWnd. Later steps use what earlier
// ones set up, so the order matters. A return of 0 makes WinMain end at once with kStartupFailed,
// without entering the main loop or Shutdown.
int InitGame() {
  MakeVersionText();
  TolvLog.WriteLog("**** QUARN %s ***** \r\n\r\n", QUARN_VERSION);
  AEX_Initialize(nullptr);
  if (!OpenArchives()) {
    ReportStartupFailure(ArchiveOpenError());
    return 0;
  }
  ReadGameINI();
  char root[] = "data/";
  // QuarnDataDVA is null until OpenArchives creates it, so the archives must be open before the
  // file service receives the pointer.
  InitV3DFileService(root, QuarnDataDVA);
  ApplyGraphicsOptions();
  if (!InitVelko3D(hWnd, hInstance, sINIFileName)) {
    ReportStartupFailure("Cannot Initialize Velko3D");
    return 0;
  }
  SetSoundHost(GameSoundHost());
  InitSound();
  TolvLog.WriteLog("Initializing game data\r\n");
  ResetWorldTables();
  // The packages come before the fonts, which load onto InterfaceTexture, and the fonts before
  // ShowVersionText, the first call that draws text.
  InitAllTexturePackage();
  InitFont();
  ShowVersionText();

  ShowLoadingProgress();
  Load2DTexture("tolv.2DT", &EffectTexture);
  ShowLoadingProgress();
  LoadCameraCharacter();
  ShowLoadingProgress();
  LoadCursorTexture();
  ShowLoadingProgress();
  InitCharacterInfo();
  ShowLoadingProgress();
  PrecacheGameData();
  ShowLoadingProgress();
  OPT_InitOption();
  ShowLoadingProgress();
  InitGameLibraries();
  ShowLoadingProgress();
  InitMission();

  WriteGameINI();
  ShowLoadingText("Initializing GUI...");
  // Needs GUI_Initialize, which InitGameLibraries has called. On failure the same error text goes
  // to the log and to the player's message box.
  if (!GUI_Compile()) {
    TolvLog.WriteLog("invalid ui script : %s\r\n", GUI_GetLastError());
    char text[512];
    std::snprintf(text, sizeof text, "The game's interface script does not compile.\n%s", GUI_GetLastError());
    ReportStartupFailure(text);
    return 0;
  }
  ShowLoadingText("Starting QUARN...");
  return 1;
}

// Goes roughly backwards through InitGame: the users of textures let go first, then the packages,
// and ProcessReleasedTexture runs while the engine still exists. DestroyVelko3D follows only after
// the archives and the sound are closed.
void ReleaseGame() {
  TolvLog.WriteLog("release all game data\r\n");
  ReleaseMission();
  ReleasePrecache();
  ReleaseGameLibraries();
  ReleaseCursorTexture();
  OPT_ReleaseOption();
  ReleaseAllTexturePackage();
  ProcessReleasedTexture();
  CloseArchives();
  ReleaseSound();
  DestroyVelko3D();
  ReleaseOption();
}
