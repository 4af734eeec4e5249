// The mission choice "SELECTMISSIONMENU": one box per campaign mission, of
// which only those the pilot has reached are shown (the three branch
// missions side by side when both branches are reached, centred when one
// is); a click makes the box's mission the account's current mission and
// reveals its briefing text with the pilot's latest and best clear times;
// START saves the account and opens the briefing "OBJECTIVE".
#pragma once

#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"
#include "gui/screens/reveallist.h"

struct SMissionAchievement;

class CSelectMissionMenuDialog : public CSystemMenuDialog {
 public:
  // The boxes decide their own visibility as they are created; then the
  // branch boxes are arranged, the pilot's name shown, the times emptied,
  // and no mission or box is selected.
  bool OnCreate() override;
};

// A mission box: its caption is "NN.<mission name>".
class CMissionBoxButton : public CGUI_SkinPushButton {
 public:
  // Shown and clickable only when the current account has reached the
  // caption's mission.
  bool OnCreate() override;
  // Selects the box (its disabled look) and its mission, reveals the
  // mission's briefing text and shows the times, or "Never played" twice
  // for a mission never started. Clicking the selected box reloads nothing.
  bool OnLButtonUp() override;
  // The box alone takes the mouse: its caption never does.
  bool SetHitTest(bool hitTest) override;
  ~CMissionBoxButton() override;

  // The account's record of the box's mission, or null.
  SMissionAchievement* pAchievement = nullptr;
};

class CSelectMissionStartButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CSelectMissionReplayButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CSelectMissionCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// The mission briefing text: revealed at 500 characters a second with a
// 100 ms pause after a line and no sounds until a box loads its text.
class CSelectMissionTextList : public CRevealTextList {
 public:
  CSelectMissionTextList();
  ~CSelectMissionTextList() override;
};

// The branch arrangement of one group of four boxes in the order BOX11,
// BOX21, BOX12, BOX22 (null entries count as hidden): only branch 1 reached
// shows BOX11 in the column, only branch 2 BOX12, both show BOX21 and
// BOX22 side by side.
void ArrangeMissionBranch(CGUI_Window* boxes[4]);
