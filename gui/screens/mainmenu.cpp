/*
 * Acts on the clicks of the main menu and the multiplayer choice, mostly by opening the next
 * dialog, and replays the intro movie after a stretch without input. Idle time is measured in
 * frame ticks from dwLastActivityTick, which creation sets and a frame with input renews. The
 * online choice goes through the lobby client Clt and falls back to the main menu when the
 * connection cannot be started or is cancelled.
 */
#include "gui/screens/mainmenu.h"

#include <cstdio>

#include "Engine/timing/frameclock.h"
#include "game/input/input.h"
#include "game/shell/eventlib.h"
#include "game/shell/shell.h"
#include "game/startup/resdll.h"
#include "gui/framework/gui.h"
#include "net/game/netquarn.h"
#include "net/game/lobby/quarnclt.h"

namespace {
constexpr DWORD kIdleBeforeIntro = 10000;  // ms of frame time
}

bool CMainMenuDialog::OnCreate() {
  if (!CSystemMenuDialog::OnCreate()) return false;
  // A script without the version static shows no version.
  if (CGUI_Window* version = FindControl("IDC_STATIC_VER")) version->SetCaption(QUARN_VERSION);
  dwLastActivityTick = dwV3DCurrentFrameTick;
  return true;
}

bool CMainMenuDialog::OnUpdate() {
  CSystemMenuDialog::OnUpdate();
  if (IsInGameLoop() && !bInputEvent) {
    // The limit is exclusive: with the last input at tick 5000, the movie plays from tick 15001
    // on.
    if (static_cast<DWORD>(dwLastActivityTick + kIdleBeforeIntro) < dwV3DCurrentFrameTick) PlayIntroMovie();
  } else {
    // Frames outside the game loop land here too, so they do not count as idle time.
    dwLastActivityTick = dwV3DCurrentFrameTick;
  }
  return true;
}

bool CMainSinglePlayButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_NextDialog("SELECTIDMENU");
  return true;
}

bool CMainMultiPlayButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_NextDialog("MULTIPLAYSELECTMENU");
  return true;
}

bool CMainVisitButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  char line[256];
  std::snprintf(line, sizeof line, "s_exe %s", "data/script/ending/credit.txt");
  ExecuteCommand(line);
  return true;
}

bool CMainOptionButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_NextDialog("OPTIONMENU");
  return true;
}

bool CMainExitButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  bHalt = 1;
  return true;
}

bool CMultiPlaySelectSkirmishButton::OnLButtonUp() {
  // Both flags are set before CREATEMENU is requested, so they are already in place for it.
  NET_bLocalGame = 1;
  NET_bEnableGLMaker = 0;
  GUI_NextDialog("CREATEMENU");
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CMultiPlaySelectLocalButton::OnLButtonUp() {
  GUI_NextDialog("SERVERMENU");
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool QuarnNetConnectAnswer(unsigned long answer) {
  if (answer & 2) {
    if (Clt) Clt->Close();
    GUI_NextDialog("MAINMENU");
  }
  return true;
}

bool CMultiPlaySelectQuarnNetButton::OnLButtonUp() {
  char text[256];
  if (Res_LoadString(23, text, sizeof text)) GUI_MessageBox(text, nullptr, 2, QuarnNetConnectAnswer);
  // A result of 0 from SendConnect counts as failure and ends at the main menu, as does a missing
  // client.
  if (!Clt || Clt->SendConnect(0) == 0) {
    if (Clt) Clt->Close();
    GUI_NextDialog("MAINMENU");
  }
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CMultiPlaySelectBackButton::OnLButtonUp() {
  GUI_PrevDialog(1, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}
