// The screens that end a single-player mission: "STATISTICSMENU" after a
// won mission, "MISSIONENDINGMENU" after the campaign's last mission is
// won, "MISSIONFAILEDMENU" after a lost one. They read the current pilot
// account and its current mission, move on the dialog stack and restart
// the mission with the console line "s_exe <mission file>".
#pragma once

#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"
#include "gui/screens/reveallist.h"

// The name of an option index of an account: "NONE" for -1, "RANDOM" for
// 0, else the name of the option record index - 1 ("" past the records).
void GetOptionNameText(int optionIndex, char* out, int size);

class CStatisticsMenuDialog : public CSystemMenuDialog {
 public:
  // Mission, robot, option parts, this run's and the total clear time, and
  // the mission's picture "<mission name>.tga".
  bool OnCreate() override;
};
// Main music, then the main menu.
class CStatisticsQuitButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Back to the briefing and the mission again.
class CStatisticsRestartButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Main music; the result screen and the briefing go, the mission choice
// comes back.
class CStatisticsNextButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

class CMissionEndingMenuDialog : public CSystemMenuDialog {
 public:
  // The epilogue revealed, the total clear time and the best time of each
  // campaign mission the pilot reached.
  bool OnCreate() override;
};
using CEndingQuitButton = CStatisticsQuitButton;
// The epilogue again from its first line.
class CEndingReplayButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CEndingEpilogueList : public CRevealTextList {
 public:
  ~CEndingEpilogueList() override;
};

class CMissionFailedMenuDialog : public CExclusiveMenuDialog {
 public:
  // The lost mission's scene is released at once.
  bool OnDestroy() override;
};
// Main music, back to the briefing.
class CMissionFailedQuitButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// The failure screen closes (releasing the scene), then the mission again.
class CMissionFailedRestartButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
