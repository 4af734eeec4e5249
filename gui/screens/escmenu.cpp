/*
 * Handles the clicks of the pause menus and of the yes/no dialogs opened from them. A pause-menu
 * button changes the dialog first and returns the base click's result, whereas an answer button
 * stops with false when the base click refuses and acts only after it. Surrender and restart build
 * a console line with MakeMissionCommand and hand it to ExecuteCommand; both go back two dialogs,
 * over the confirmation and the pause menu below it.
 */
#include "gui/screens/escmenu.h"

#include <cstdio>

#include "game/frame/frame.h"
#include "game/missions/account.h"
#include "game/missions/mission.h"
#include "game/shell/eventlib.h"
#include "game/shell/shell.h"
#include "game/world/scene.h"
#include "gui/framework/gui.h"
#include "net/game/netquarn.h"

bool CEscOptionButton::OnLButtonUp() {
  GUI_NextDialog("OPTIONMENU");
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CEscResumeButton::OnLButtonUp() {
  GUI_PrevDialog(1, false);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CEscLeaveButton::OnLButtonUp() {
  GUI_NextDialog("LEAVEGAME");
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CEscExitButton::OnLButtonUp() {
  GUI_NextDialog("EXITGAME");
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CEscObjectiveButton::OnLButtonUp() {
  GUI_NextDialog("SINGLEPLAYMISSIONOBJECTIVE");
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CEscSurrenderButton::OnLButtonUp() {
  GUI_NextDialog("SINGLEPLAYSURRENDER");
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CEscRestartButton::OnLButtonUp() {
  GUI_NextDialog("SINGLEPLAYRESTART");
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CExitGameYesButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  // Only a flag is set here, so the click still finishes and returns normally.
  bHalt = 1;
  return true;
}

bool CExitGameNoButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_PrevDialog(1, true);
  return true;
}

bool CLeaveGameYesButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  if (NET_bInitialized) {
    // The network library ends the game and opens the next menu itself;
    // its result is not looked at.
    NET_Release();
  } else {
    ReleaseScene();
    GUI_NextDialog("MAINMENU");
  }
  return true;
}

bool CLeaveGameNoButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_PrevDialog(1, true);
  return true;
}

// The text is built in a buffer of its own, so line stays untouched until the checks have passed.
// n leaves out the terminator: with a size of 256 a text of 255 characters is accepted and one of
// 256 refused.
bool MakeMissionCommand(const char* word, char* line, int size) {
  CMissionAccount* account = GetCurAccount();
  CMission* mission = account ? account->GetCurMission() : nullptr;
  const char* path = mission ? mission->GetMissionFilename() : nullptr;
  if (!path || size <= 0) return false;
  char composed[256];
  int n = std::snprintf(composed, sizeof composed, "%s %s", word, path);
  // A path that does not fit is refused rather than cut: a cut path would
  // name another script, or none.
  if (n < 0 || n >= static_cast<int>(sizeof composed) || n >= size) return false;
  std::snprintf(line, static_cast<std::size_t>(size), "%s", composed);
  return true;
}

bool CSurrenderMissionYesButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  char line[256];
  if (MakeMissionCommand("s_terminate", line, sizeof line)) ExecuteCommand(line);
  GUI_PrevDialog(2, false);
  return true;
}

// Goes back first and runs the command afterwards, the reverse of the surrender answer. Without a
// current mission the menus still close and no command runs.
bool CRestartMissionYesButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_PrevDialog(2, true);
  char line[256];
  if (MakeMissionCommand("s_reset", line, sizeof line)) ExecuteCommand(line);
  return true;
}

bool CMissionConfirmNoButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_PrevDialog(1, true);
  return true;
}
