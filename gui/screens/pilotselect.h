// The choice of a pilot before the campaign: "SELECTIDMENU" lists the pilot
// accounts (files account/<name>), shows the selected one's last mission
// and total clear time, creates pilots through the overlay
// "SELECTIDNEWIDMENU", deletes them after a confirmation, and leads on to
// the mission choice once a pilot is selected.
#pragma once

#include "gui/framework/skinedit.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"
#include "gui/framework/skinlist.h"

class CSelectIdMenuDialog : public CSystemMenuDialog {
 public:
  // Saves and drops the current account: no pilot is selected on entry;
  // both information fields empty.
  bool OnCreate() override;
};

// The list of pilots; the one the delete confirmation and the create form
// work on.
class CPilotIdList : public CGUI_SkinList {
 public:
  // The list's creation, then one line per account file, in listing order.
  bool OnCreate() override;
  // The list stops being the one the buttons work on.
  bool OnDestroy() override;
  ~CPilotIdList() override;
  // Makes the selected pilot current ("Bad ID File." and no selection when
  // its file cannot be read) and shows its last mission and total clear
  // time, or "Never played" twice.
  bool OnSelChange() override;
};

// Each acts first and then returns the push button's base click.
class CSelectIdNextButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CSelectIdNewIdButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CSelectIdDeleteButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CSelectIdCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// The delete confirmation's answer: OK (bit 0) deletes the selected pilot's
// file and line and empties the information fields. Always true.
bool ConfirmDeletePilot(unsigned long button);

class CSelectIdNewIdMenuDialog : public CSystemMenuDialog {
 public:
  // The name edit emptied, limited to 11 characters and focused.
  bool OnCreate() override;

  CGUI_Edit* pNameEdit = nullptr;
};

class CSelectIdNewIdCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Creates the pilot of the typed name: "Wrong ID Name." for an empty name
// or one the account folder refuses (a path), "That ID alreay exists." for a
// listed one (exact bytes); the line is added only when the account file
// was written. The form closes in every case.
class CSelectIdNewIdCreateButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// The pilot list of the last created SELECTIDMENU (null before).
CPilotIdList* GetPilotIdList();
