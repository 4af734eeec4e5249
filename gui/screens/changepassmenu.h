// The lobby's change-of-password screen "CHANGEPASSMENU": pilot id,
// current password, new password twice. No other screen opens it; it is
// opened by name. The typed passwords stay in their edits until they are
// handed to the request; the screen neither shows nor logs them.
#pragma once

#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"

// Sets the four edits' limits and password style, leaves the room phase.
class CChangePassMenuDialog : public CSystemMenuDialog {
 public:
  bool OnCreate() override;
};
// After a true base click: "Login now...", the id into userId, the change
// request (which checks the form). True.
class CChangePassLoginButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Back to the previous dialog.
class CChangePassCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
