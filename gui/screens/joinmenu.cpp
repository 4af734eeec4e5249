// The lobby's join screen (see joinmenu.h).
#include "gui/screens/joinmenu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"
#include "gui/framework/skinbitmap.h"
#include "gui/screens/lobbylists.h"
#include "gui/screens/lobbyscreen.h"
#include "gui/screens/mapchooser.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/netmsg.h"
#include "net/game/rules/rulefactory.h"
#include "platform/system/clock.h"

// A value of 0 lets the next refresh through without a wait.
DWORD dwLastJoinRefresh = 0;

namespace {

constexpr DWORD kRefreshIntervalMs = 2000;

CGUI_Window* JoinDialog() { return CGUI_Root::FindChild("JOINMENU"); }

void SetCaptionOf(const char* id, const char* text) {
  if (CGUI_Window* w = lobbyscreen::Control(JoinDialog(), id)) w->SetCaption(text);
}

void ClearRoomDetails() {
  for (const char* id : {"IDC_STATIC_JOINMAPNAME", "IDC_STATIC_JOINGAMETYPE", "IDC_EDIT_JOINROOMNAME"})
    SetCaptionOf(id, "");
}

}  // namespace

// The longest text is 15 characters, so 16 bytes hold it with its terminator.
void JoinAddressText(const unsigned char address[4], char* out, int size) {
  std::snprintf(out, static_cast<std::size_t>(size), "%i.%i.%i.%i", address[3], address[2], address[1], address[0]);
}

// The controls are bound and emptied and the players' rows cleared before the room list is asked
// for, so the answer meets no leftovers. Without a lobby client the dialog is still created, with
// no request sent. The base class runs last and gives the result.
bool CJoinMenuDialog::OnCreate() {
  BindJoinMenuControls(this);
  if (CGUI_Edit* name = lobbyscreen::Edit(this, "IDC_EDIT_JOINROOMNAME")) {
    name->SetMaxLength(31);
    name->SetCaption("");
  }
  if (CGUI_Edit* password = lobbyscreen::Edit(this, "IDC_EDIT_JOINROOMPASS")) {
    password->SetCaption("");
    password->SetPasswordStyle(true);
    password->SetMaxLength(8);
  }
  QN_RemoveAllSessionInPlayerList();
  if (Clt) {
    Clt->SendSessionList();
    Clt->inBattle = 1;
  }
  return CSystemMenuDialog::OnCreate();
}

// Looks the controls up through its parent, not by dialog name; the two edits are left to
// CJoinMenuDialog::OnCreate.
bool CJoinGameNameList::OnCreate() {
  CGUI_Window* dialog = GetParent();
  for (const char* id : {"IDC_STATIC_JOINMAPNAME", "IDC_STATIC_JOINGAMETYPE"})
    if (CGUI_Window* w = lobbyscreen::Control(dialog, id)) w->SetCaption("");
  return CGUI_SkinList::OnCreate();
}

// The former room's texts, the typed password and the players are cleared first, so they do not
// remain when the selection has no room record. The record's strings are measured with strnlen,
// which also copes with a field filled to its last byte without a terminator.
bool CJoinGameNameList::OnSelChange() {
  ClearRoomDetails();
  SetCaptionOf("IDC_EDIT_JOINROOMPASS", "");
  QN_RemoveAllSessionInPlayerList();
  if (SESSION_INFO* room = QN_GetSessionInfo()) {
    std::string map(room->mapName, strnlen(room->mapName, sizeof room->mapName));
    if (map.empty()) map = "UNKNOWN.gnd";
    // The shown name ends before the first dot: an empty field becomes UNKNOWN.gnd and shows
    // UNKNOWN, and a name without a dot is shown whole. The logo lookup below gets the name uncut.
    SetCaptionOf("IDC_STATIC_JOINMAPNAME", map.substr(0, map.find('.')).c_str());
    std::string title(room->title, strnlen(room->title, sizeof room->title));
    SetCaptionOf("IDC_EDIT_JOINROOMNAME", title.c_str());
    SNetGameRuleInfo* rule = NET_GetGameRuleInfo(room->gameType);
    SetCaptionOf("IDC_STATIC_JOINGAMETYPE", rule && rule->pszName ? rule->pszName : "");
    // The map's logo, or the common picture when the map has none; a
    // missing or "null" name leaves the frame empty.
    if (auto* picture = dynamic_cast<CGUI_SkinBitmap*>(lobbyscreen::Control(JoinDialog(), "IDC_BITMAP_JOINMAPIMAGE")))
      picture->SetTexture(GetMapLogoPath(map.c_str()));
    if (Clt) Clt->SendSessionInfo(title.c_str());
  }
  return CGUI_SkinList::OnSelChange();
}

bool CJoinEnterButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  SESSION_INFO* room = QN_GetSessionInfo();
  if (!room) {
    lobbyscreen::ShowMessage(39);
    return false;
  }
  std::string password = lobbyscreen::Caption(JoinDialog(), "IDC_EDIT_JOINROOMPASS");
  char address[32];
  JoinAddressText(room->hostAddress, address, sizeof address);
  ScreenMsg("======================= %s", address);
  std::string title(room->title, strnlen(room->title, sizeof room->title));
  // The address is kept only when SendJoinGame reports success; the click returns true either way.
  if (Clt && Clt->SendJoinGame(title.c_str(), password.c_str(), address))
    std::snprintf(Clt->joinAddress, sizeof Clt->joinAddress, "%s", address);
  return true;
}

bool CJoinCancelButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_PrevDialog(1, true);
  return true;
}

bool CJoinRefreshButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  DWORD now = plat::TimeGetTime();
  // The unsigned difference stays right when the millisecond counter wraps: 1999 ms after the last
  // refresh the click is refused, at 2000 it passes. A refused click does not move the time, so
  // repeated clicks cannot extend the wait.
  if (dwLastJoinRefresh != 0 && now - dwLastJoinRefresh < kRefreshIntervalMs) return false;
  QN_RemoveAllSessionList();
  QN_RemoveAllSessionInPlayerList();
  ClearRoomDetails();
  if (Clt) Clt->SendSessionList();
  dwLastJoinRefresh = now;
  return true;
}
