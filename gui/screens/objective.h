// The mission briefing "OBJECTIVE": the objective text that the mission's
// objective script writes (GUI_NextString) and the list reveals, the robot
// preview with its choice, the weapon-option column, and START (the
// mission), REPLAY (the objective script again) and CANCEL. During the
// mission "SINGLEPLAYMISSIONOBJECTIVE" shows the mission's description.
#pragma once

#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"
#include "gui/screens/reveallist.h"

class CObjectiveDialog : public CSystemMenuDialog {
 public:
  // The column rebuilt by the controls' creation, scrolled to its start,
  // the account's robot and options in the preview, then the objective
  // script started ("s_exe <objective file>").
  bool Create() override;
  // The objective script ended ("s_terminate <objective file>"), then the
  // menu's destruction (the preview frees its robot).
  bool OnDestroy() override;
};

// The recent mission becomes the selected one, the account is written and
// the mission starts ("s_exe <mission file>"); only after a true base click.
class CObjectiveStartButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// The base click, then back to the mission choice.
class CObjectiveCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// The text emptied and revealed anew as the restarted objective script
// writes it ("s_reset <objective file>"); only after a true base click.
class CObjectiveReplayButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// The objective text: the target of GUI_NextString while created, revealed
// at 50 characters a second without a pause after a line.
class CObjectiveTextList : public CRevealTextList {
 public:
  ~CObjectiveTextList() override;
  bool OnCreate() override;

  // The created objective text, if any.
  static CObjectiveTextList* pCurrent;
};

class CSinglePlayMissionObjectiveDialog : public CExclusiveMenuDialog {
 public:
  // The mission's name, then the first five non-empty lines of its
  // description file into the objective, our forces, enemy forces, map and
  // time limit statics.
  bool OnCreate() override;
};

// Appends the text in that colour (ARGB) to the briefing's objective text,
// cut to the list's width; nothing while no briefing is created.
void GUI_NextString(char* text, unsigned long colour);
