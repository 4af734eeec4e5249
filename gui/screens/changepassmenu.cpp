// The lobby's change-of-password screen (see changepassmenu.h).
#include "gui/screens/changepassmenu.h"

#include <cstdio>
#include <string>

#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"
#include "gui/screens/lobbyscreen.h"
#include "net/game/lobby/quarnclt.h"

// A field that is not found is skipped, so a missing edit does not stop the screen from being
// created; the base creation's result is what counts.
bool CChangePassMenuDialog::OnCreate() {
  if (CGUI_Edit* id = lobbyscreen::Edit(this, "IDC_EDIT_CHANGEPASSID")) id->SetMaxLength(10);
  for (const char* field : {"IDC_EDIT_CHANGEPASSPASSWORD", "IDC_EDIT_CHANGEPASSNEWPASS", "IDC_EDIT_CHANGEPASSVERIFY"})
    if (CGUI_Edit* e = lobbyscreen::Edit(this, field)) {
      e->SetMaxLength(8);
      e->SetPasswordStyle(true);
    }
  // CREATEMENU sets this to 1, after which the lobby client handles only the room replies; back at
  // 0, the client has left that phase before this screen sends its request.
  if (Clt) Clt->inBattle = 0;
  return CSystemMenuDialog::OnCreate();
}

bool CChangePassLoginButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  lobbyscreen::ShowMessage(36);
  CGUI_Window* dialog = CGUI_Root::FindChild("CHANGEPASSMENU");
  std::string id = lobbyscreen::Caption(dialog, "IDC_EDIT_CHANGEPASSID");
  std::string password = lobbyscreen::Caption(dialog, "IDC_EDIT_CHANGEPASSPASSWORD");
  std::string newPassword = lobbyscreen::Caption(dialog, "IDC_EDIT_CHANGEPASSNEWPASS");
  std::string verify = lobbyscreen::Caption(dialog, "IDC_EDIT_CHANGEPASSVERIFY");
  // Without a lobby client the click still counts as handled, but no request goes out.
  if (!Clt) return true;
  // Cut to fit userId with its ending zero, while the request below gets the whole caption.
  // CREATEMENU builds its default online room name from userId.
  std::snprintf(Clt->userId, sizeof Clt->userId, "%s", id.c_str());
  Clt->SendChgPw(id.c_str(), password.c_str(), newPassword.c_str(), verify.c_str());
  return true;
}

bool CChangePassCancelButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_PrevDialog(1, true);
  return true;
}
