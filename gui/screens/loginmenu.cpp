// The lobby's log-in screen (see loginmenu.h).
#include "gui/screens/loginmenu.h"

#include <cstdio>
#include <string>

#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"
#include "gui/screens/lobbylists.h"
#include "gui/screens/lobbyscreen.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/netsettings.h"
#include "net/game/netsettings_access.h"

using lobbyscreen::Edit;

// Runs the log-in form and hands its id and password to the lobby client Clt. The dialog prepares
// the edits, and both ways to log in, the button and Enter in the password edit, meet in
// LoginFromForm, which reads the captions and sends them. Id and password go first; the own record
// is requested and the id stored only after SendIdPw accepts them.
bool CLoginMenuDialog::OnCreate() {
  GUI_CloseCurrentMessageBox();
  if (CGUI_Edit* password = Edit(this, "IDC_EDIT_LOGINPASSWORD")) {
    password->SetPasswordStyle(true);
    password->SetCaption("");
  }
  if (CGUI_Edit* id = Edit(this, "IDC_EDIT_LOGINID")) id->SetCaption(NetVarText("qn_prev_login_id"));
  if (Clt) Clt->inBattle = 0;
  bool created = CSystemMenuDialog::OnCreate();
  if (created) {
    if (CGUI_Window* change = lobbyscreen::Control(this, "IDC_BUTTON_LOGINCHANGE")) {
      change->SetHitTest(false);
      change->SetVisible(false, true);
    }
  }
  return created;
}

void LoginFromForm(bool askOwnRecord) {
  lobbyscreen::ShowMessage(36);
  CGUI_Window* dialog = CGUI_Root::FindChild("LOGINMENU");
  std::string id = lobbyscreen::Caption(dialog, "IDC_EDIT_LOGINID");
  std::string password = lobbyscreen::Caption(dialog, "IDC_EDIT_LOGINPASSWORD");
  // Without a lobby client the message box still appears, but nothing is sent or stored.
  if (!Clt) return;
  // Only this copy is cut to the field; SendIdPw gets the whole text.
  std::snprintf(Clt->userId, sizeof Clt->userId, "%s", id.c_str());
  // A refused id or password (message 41) sends nothing more and is not
  // kept as the id to offer next time.
  if (!Clt->SendIdPw(id.c_str(), password.c_str())) return;
  if (askOwnRecord) Clt->SendPrivateInfo();
  NET_profile.WritePrevLoginID(id.c_str());
}

bool CLoginLoginButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  LoginFromForm(true);
  return true;
}

bool CLoginCancelButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  if (Clt) Clt->SendLogOut();
  LogMessage("Get out of the Brenicnet !");
  GUI_NextDialog("MAINMENU");
  return true;
}

bool CLoginNewIdButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_NextDialog("NEWIDMENU");
  return true;
}

bool CLoginPasswordEdit::OnCreate() {
  bool created = CGUI_SkinEdit::OnCreate();
  CGUI_Window* dialog = GetParent();
  // One edit sets the limit for both; an id not found in the parent at this moment is skipped.
  for (const char* id : {"IDC_EDIT_LOGINID", "IDC_EDIT_LOGINPASSWORD"})
    if (CGUI_Edit* edit = Edit(dialog, id)) edit->SetMaxLength(12);
  return created;
}

bool CLoginPasswordEdit::OnChar(char c) {
  // The base class still receives the Enter character afterwards.
  if (c == '\r') LoginFromForm(false);
  return CGUI_SkinEdit::OnChar(c);
}
