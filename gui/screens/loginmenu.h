// The lobby's log-in screen "LOGINMENU": pilot id and password, log in,
// new account, or leave. It opens when the lobby accepts the connection.
#pragma once

#include "gui/framework/skinedit.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"

// Closes the open box, makes the password edit a password edit (emptied),
// shows the last id (qn_prev_login_id), leaves the room phase; after the
// base creation hides the change-password button.
class CLoginMenuDialog : public CSystemMenuDialog {
 public:
  bool OnCreate() override;
};

// The clicks act after a true base click and return true.
// "Login now...", the id into the lobby client's userId, the log-in and
// the own-record requests, the id kept as the last log-in id.
class CLoginLoginButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Log-out and back to the main menu.
class CLoginCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CLoginNewIdButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Hidden; only the base click.
class CLoginChangeButton : public CGUI_SkinPushButton {};

// Both edits take at most 12 characters; Enter logs in (without asking for
// the own record).
class CLoginPasswordEdit : public CGUI_SkinEdit {
 public:
  bool OnCreate() override;
  bool OnChar(char c) override;
};

// The log-in of the form: "Login now...", userId, SendIdPw, the own record
// when asked for, the id kept. Used by the button and by Enter.
void LoginFromForm(bool askOwnRecord);
