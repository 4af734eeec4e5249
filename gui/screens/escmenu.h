// The pause menus of a running match ("MULTIPLAYESC", "SINGLEPLAYESC") and
// the yes/no confirmations behind them ("EXITGAME", "LEAVEGAME",
// "SINGLEPLAYSURRENDER", "SINGLEPLAYRESTART"). Every dialog here is an
// exclusive menu: drawn alone over the match, with game input held back.
#pragma once

#include <string>

#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"

class CExitGameDialog : public CExclusiveMenuDialog {};
class CLeaveGameDialog : public CExclusiveMenuDialog {};

// Pause-menu buttons: each acts, then returns the push button's own click.
class CEscOptionButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// One level back, nothing re-created: the match continues.
class CEscResumeButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CEscLeaveButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CEscExitButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CEscObjectiveButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CEscSurrenderButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CEscRestartButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// Confirmation answers: each runs the push button's click first and acts
// only when it returned true; then true.
// Ends the program after this frame (bHalt).
class CExitGameYesButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// One level back with the pause menu created again.
class CExitGameNoButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Leaves the match: the network game ends (it opens the next menu itself),
// or the scene is released and the main menu opened.
class CLeaveGameYesButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CLeaveGameNoButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// "s_terminate <mission script>" to the console, then both menu levels
// popped without re-creating anything.
class CSurrenderMissionYesButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Both menu levels popped with the entry below re-created, then
// "s_reset <mission script>" to the console.
class CRestartMissionYesButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CMissionConfirmNoButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// The console line "<word> <script path of the current pilot's current
// mission>" in line; false (line untouched) when there is no current
// account or mission, or when the line would not fit in size bytes.
bool MakeMissionCommand(const char* word, char* line, int size);
