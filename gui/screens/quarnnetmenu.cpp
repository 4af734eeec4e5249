// The online lobby screen (see quarnnetmenu.h).
#include "gui/screens/quarnnetmenu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gui/framework/gui.h"
#include "gui/framework/root.h"
#include "gui/framework/skinrotate.h"
#include "gui/screens/lobbylists.h"
#include "gui/screens/lobbyscreen.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/netquarn.h"
#include "net/game/rules/scoretable.h"

// The lists are bound before anything is requested, so the lobby's answers find them in place. A
// failed base creation returns before any request is sent. Without a client the screen still
// opens, with its chat lines set up.
bool CQuarnNetMenuDialog::OnCreate() {
  BindQuarnNetMenuControls(this);
  if (!CSystemMenuDialog::OnCreate()) return false;
  if (Clt) {
    Clt->SendPrivateInfo();
    Clt->SendChannelList();
    Clt->SendPlayerList();
  }
  InitChatListLine();
  if (Clt) Clt->inBattle = 0;
  return true;
}

bool CNetChatInputEdit::OnCreate() {
  bool created = CGUI_SkinEdit::OnCreate();
  // The limit is set whatever the base creation returned; that result is passed on unchanged.
  SetMaxLength(49);
  return created;
}

// Enter copies the caption before clearing it, and the carriage return still goes on to the base
// edit. Without a client the line is dropped, but the input is emptied all the same.
bool CNetChatInputEdit::OnChar(char c) {
  if (c == '\r') {
    std::string line;
    GetCaption(line);
    if (Clt) Clt->SendChatMsg(line.c_str());
    SetCaption("");
  }
  return CGUI_SkinEdit::OnChar(c);
}

bool CNetChannelList::OnSelChange() {
  QN_SelChangeChannelList();
  return true;
}

// Rewrites the whole panel on each selection change, so nothing of the previous pilot is left
// behind. The controls are looked up by id each time, and set skips those it can't find.
bool CNetPilotList::OnSelChange() {
  CGUI_Window* lobby = CGUI_Root::FindChild("QUARNNETMENU");
  auto set = [&](const char* id, const char* text) {
    if (CGUI_Window* w = lobbyscreen::Control(lobby, id)) w->SetCaption(text);
  };
  auto* icon = dynamic_cast<CGUI_RotateButton*>(lobbyscreen::Control(lobby, "IDC_BUTTON_NETCLASSICONL"));
  PLAYER_INFO* p = QN_GetPlayerInfo();
  if (!p) {
    for (const char* id : {"IDC_STATIC_NETID", "IDC_STATIC_NETCLASS", "IDC_STATIC_NETRANKING",
                           "IDC_STATIC_NETWINLOSE", "IDC_STATIC_NETSCORE"})
      set(id, "");
    if (icon) icon->SetVisible(false, false);
    return true;
  }
  char text[64];
  // The precision stops at the field's size, so a name that fills it without a terminator is read
  // no further.
  std::snprintf(text, sizeof text, "%.*s", static_cast<int>(sizeof p->name), p->name);
  set("IDC_STATIC_NETID", text);
  const char* className = NET_GetClassName(p->grade);
  set("IDC_STATIC_NETCLASS", className ? className : "");
  std::snprintf(text, sizeof text, "%d", p->ranking);
  set("IDC_STATIC_NETRANKING", text);
  std::snprintf(text, sizeof text, "%d / %d", p->wins, p->losses);
  set("IDC_STATIC_NETWINLOSE", text);
  std::snprintf(text, sizeof text, "%d", static_cast<int>(p->score));
  set("IDC_STATIC_NETSCORE", text);
  if (icon) {
    // The icon is shown again here because an earlier empty selection may have hidden it.
    icon->Select(p->grade);
    icon->SetVisible(true, false);
  }
  return true;
}

bool CNetCreateButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  // A room made from the lobby is an online one, also after a local game
  // of this run left the flag set.
  NET_bLocalGame = false;
  // Both flags are cleared before the switch, so CREATEMENU opens with them already off.
  NET_bEnableGLMaker = false;
  GUI_NextDialog("CREATEMENU");
  return true;
}

bool CNetJoinButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_NextDialog("JOINMENU");
  return true;
}

// The channel name is zeroed locally, without waiting for an answer to the logout. The main menu
// follows even when there is no client.
bool CNetQuitButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  if (Clt) {
    std::memset(Clt->channelName, 0, sizeof Clt->channelName);
    Clt->SendLogOut();
  }
  GUI_NextDialog("MAINMENU");
  return true;
}

bool CNetChatUpButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  // -1 is the up step and 1 the down step; the pilot and channel buttons below use the same signs.
  QN_ChatLineControl(-1);
  return true;
}

bool CNetChatDownButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  QN_ChatLineControl(1);
  return true;
}

bool CPlayerListUpButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  QN_PlayerLineControl(-1);
  return true;
}

bool CPlayerListDownButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  QN_PlayerLineControl(1);
  return true;
}

bool CChannelUpButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  QN_ChannelLineControl(-1);
  return true;
}

bool CChannelDownButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  QN_ChannelLineControl(1);
  return true;
}

bool CNetCreateChannelButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_CreateDialog("CREATECHANNEL");
  return true;
}
