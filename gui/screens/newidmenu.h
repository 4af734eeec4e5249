// The lobby's new-account screen "NEWIDMENU": id, password twice,
// birthday and e-mail address, sent as an account request. On success the
// lobby client logs in with the new account by itself.
#pragma once

#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"

// Sets the form's limits and starting values, leaves the room phase.
class CNewIdMenuDialog : public CSystemMenuDialog {
 public:
  bool OnCreate() override;
};
// After a true base click: "Login now...", the id into userId, the
// birthday as six digits, the address "a@b" (message 69 and nothing sent
// when a part is empty), then the account request. True.
class CNewIdLoginButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Back to the previous dialog.
class CNewIdCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
