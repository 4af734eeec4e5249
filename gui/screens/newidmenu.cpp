// The lobby's new-account screen (see newidmenu.h).
#include "gui/screens/newidmenu.h"

#include <cstdio>
#include <string>

#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"
#include "gui/screens/lobbyscreen.h"
#include "net/game/lobby/quarnclt.h"

using lobbyscreen::Edit;

namespace {

// One row for each edit of the form, applied by CNewIdMenuDialog::OnCreate.
struct SEditSetup {
  const char* id;
  int maxLength;  // 0: unchanged
  bool password;
  int value;  // number edits; -1: none
};

// The first column must match the names in the layout and those the login button reads; a name
// that is not found is skipped without a message.
constexpr SEditSetup kEdits[] = {
    {"IDC_EDIT_NEWIDID", 10, false, -1},         {"IDC_EDIT_NEWIDPASSWORD", 8, true, -1},
    {"IDC_EDIT_NEWIDVERIFY", 8, true, -1},       {"IDC_EDIT_BIRTHDAY_YEAR", 0, false, 1990},
    {"IDC_EDIT_BIRTHDAY_MONTH", 0, false, 1},    {"IDC_EDIT_BIRTHDAY_DAY", 0, false, 1},
    {"IDC_EDIT_BIRTHDAY_EMAIL1", 20, false, -1}, {"IDC_EDIT_BIRTHDAY_EMAIL2", 30, false, -1},
};

// 0 when the edit is missing.
int Value(CGUI_Window* dialog, const char* id) {
  int v = 0;
  if (CGUI_Edit* e = Edit(dialog, id)) e->GetValue(&v);
  return v;
}

}  // namespace

bool CNewIdMenuDialog::OnCreate() {
  for (const SEditSetup& s : kEdits) {
    CGUI_Edit* e = Edit(this, s.id);
    if (!e) continue;
    if (s.maxLength) e->SetMaxLength(s.maxLength);
    if (s.password) e->SetPasswordStyle(true);
    // Tests for 0 or more, so 0 would count as a starting value and only negative numbers mean
    // none.
    if (s.value >= 0) e->SetValue(s.value);
  }
  if (Clt) Clt->inBattle = 0;
  return CSystemMenuDialog::OnCreate();
}

bool CNewIdLoginButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  lobbyscreen::ShowMessage(36);
  CGUI_Window* dialog = CGUI_Root::FindChild("NEWIDMENU");
  std::string id = lobbyscreen::Caption(dialog, "IDC_EDIT_NEWIDID");
  std::string password = lobbyscreen::Caption(dialog, "IDC_EDIT_NEWIDPASSWORD");
  std::string again = lobbyscreen::Caption(dialog, "IDC_EDIT_NEWIDVERIFY");
  // Cut to the size of userId if the id is longer. It is stored before the address is checked, so
  // it stays set even when nothing is sent.
  if (Clt) std::snprintf(Clt->userId, sizeof Clt->userId, "%s", id.c_str());
  char birthday[32];
  // 1990, 3 and 7 give "900307"; 2005 gives "05" for the year. Month and day are padded to two
  // digits but not checked for range.
  std::snprintf(birthday, sizeof birthday, "%02d%02d%02d", Value(dialog, "IDC_EDIT_BIRTHDAY_YEAR") % 100,
                Value(dialog, "IDC_EDIT_BIRTHDAY_MONTH"), Value(dialog, "IDC_EDIT_BIRTHDAY_DAY"));
  std::string user = lobbyscreen::Caption(dialog, "IDC_EDIT_BIRTHDAY_EMAIL1");
  std::string domain = lobbyscreen::Caption(dialog, "IDC_EDIT_BIRTHDAY_EMAIL2");
  if (user.empty() || domain.empty()) {
    lobbyscreen::ShowMessage(69);
    return true;
  }
  std::string mail = user + "@" + domain;
  // Both passwords go along as typed; they are not compared here.
  if (Clt) Clt->SendNewIdPw(id.c_str(), password.c_str(), again.c_str(), birthday, mail.c_str());
  return true;
}

bool CNewIdCancelButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_PrevDialog(1, true);
  return true;
}
