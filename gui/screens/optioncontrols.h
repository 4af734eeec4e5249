// The control options "OPTIONCONTROLS": one key button per game command
// showing the inputs bound to it, the capture that binds the next key or
// mouse button pressed, mouse inversion and speed. Every change acts on the
// game at once; closing the dialog in any way re-reads [CONTROLS], so only
// OK keeps the changes.
#pragma once

#include <vector>

#include "gui/framework/skinpushbutton.h"
#include "gui/framework/skinrotate.h"
#include "gui/framework/skinslider.h"
#include "gui/screens/menubase.h"
#include "platform/graphics/d3dtypes.h"

class CControlKeyButton;

// The created key buttons that have a command, in creation order (not owned).
extern std::vector<CControlKeyButton*> KeyButtonList;
// The key button whose command waits for input; null when no capture runs.
extern CControlKeyButton* pCapturingKeyButton;
// Frame time of the last capture that bound an input; a key button starts a
// capture only more than 500 ms after it.
extern DWORD dwLastCaptureTick;

class COptionControlsDialog : public CExclusiveMenuDialog {
 public:
  // Key buttons register while the dialog is created; then the saved
  // bindings and mouse settings are read and shown.
  bool OnCreate() override;
  // The saved settings come back before the dialog goes.
  bool OnDestroy() override;
};

// CANCEL, DEFAULT and OK act first and return the base click's result.
class CControlCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Default bindings and mouse settings, shown, not written.
class CControlDefaultButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CControlOkButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

class CControlKeyButton : public CGUI_SkinPushButton {
 public:
  // Leaves KeyButtonList and ends its capture, so no pointer outlives it.
  ~CControlKeyButton() override;
  // The command of its id (none for an id without one), registered in
  // KeyButtonList, then the push button's creation.
  bool OnCreate() override;
  // Starts a capture (when it has a command and the 500 ms have passed),
  // then the base click.
  bool OnLButtonUp() override;

  // The command name, or null.
  const char* GetCommand() const { return m_pCommand; }

 private:
  const char* m_pCommand = nullptr;
};

// Item index 0 "OFF", 1 "ON" into bInvertMouseH / bInvertMouseV at once.
class CConInvertMouseHButton : public CGUI_RotateTextButton {
 public:
  bool OnSelChange() override;
};
class CConInvertMouseVButton : public CGUI_RotateTextButton {
 public:
  bool OnSelChange() override;
};
// Position into iMouseSensitivity at once.
class CConMouseSpeedSlider : public CGUI_SkinSlider {
 public:
  bool OnValueChange() override;
};

// The command of a key button id ("IDC_BUTTON_CONFORWARD" -> "FORWARD"), or
// null. Ids compare exactly.
const char* GetControlCommandOfId(const char* id);
// Every key button's caption becomes its command's inputs joined with
// " or "; the open dialog's mouse controls show the mouse settings.
void RefreshControlButtons();
// The per-frame input callback of a capture: Esc cancels (and is taken from
// the game); the first key, else the first mouse input, is bound to the
// capturing command with at most two inputs per command. false ends it.
bool CaptureControlInput(BYTE* keys, DIMOUSESTATE* mouse);
