/*
 * Fills the room screen from the server info record and turns button clicks and chat keys into
 * calls to the network code. CRoomMenuDialog::OnCreate clears the shared room state, lets the base
 * class create the controls and then writes the settings into them by id, skipping a control that
 * the layout lacks. The start button splits on bServerSystem: the host asks server_manager to
 * start, a client marks its own record ready. The chat buttons reach their list through the common
 * parent window.
 */
#include "gui/screens/roommenu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/startup/resdll.h"
#include "game/world/worldglobals.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/list.h"
#include "gui/screens/optionbox.h"
#include "gui/screens/roomslots.h"
#include "gui/screens/mapchooser.h"
#include "net/game/csmanager.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/rules/rulefactory.h"

CRoomMenuDialog* pRoomMenuDialog = nullptr;

namespace {

constexpr int kChatInputMax = 54;
constexpr int kDimmedCaption = 100;
constexpr int kMsgUnknownMap = 26;
constexpr int kMsgWaitingForStart = 27;
constexpr unsigned long kWaitingColour = 0xFFFF0000;

// A settings record text (256 bytes, possibly without terminator).
std::string FieldText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

std::string LimitText(int value) { return value == 0 ? "UNLIMITED" : std::to_string(value); }

void SetText(CGUI_Window* dialog, const char* id, const std::string& text) {
  if (CGUI_Window* w = dialog->FindChild(id)) w->SetCaption(text);
}

}  // namespace

// "..arena.v2.map" gives "arena": begin is 2 and end is 7. A name made only of dots gives an empty
// text. The length limit also ends the read when the field has no terminator.
std::string RoomMapStem(const char* mapName) {
  std::string name(mapName, strnlen(mapName, 255));
  const std::size_t begin = name.find_first_not_of('.');
  if (begin == std::string::npos) return "";
  const std::size_t end = name.find('.', begin);
  return name.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

CRoomMenuDialog::~CRoomMenuDialog() {
  // Cleared only while it still names this dialog, so a newer room that has taken the pointer over
  // keeps it.
  if (pRoomMenuDialog == this) pRoomMenuDialog = nullptr;
}

bool CRoomMenuDialog::OnCreate() {
  pRoomMenuDialog = this;
  for (int i = 0; i < GUI_MAX_CLIENTS; ++i) GUI_InitClientInfo(i, 0);
  ResetOptionBoxList();
  // Has to run before the base call creates the plates: the local player's plate registers itself
  // in its OnCreate, and a later reset would lose the plate that is selected at the end.
  ResetRoomNamePlates();
  if (!CSystemMenuDialog::OnCreate()) return false;
  ScrollOptionBoxes(0, false);
  if (auto* input = dynamic_cast<CGUI_Edit*>(FindChild("IDC_EDIT_ROOMCHATINPUT"))) input->SetMaxLength(kChatInputMax);
  // Comes after the base call because the rows are looked up among the created controls, through
  // pRoomMenuDialog.
  for (int i = 0; i < GUI_MAX_CLIENTS; ++i) GUI_DisableRoomMenuSlot(i);

  const SGUI_ServerInfo* server = GUI_GetServerInfo();
  SetText(this, "IDC_STATIC_ROOMNAME", FieldText(server->szRoomName, sizeof server->szRoomName));
  if (auto* password = dynamic_cast<CGUI_Static*>(FindChild("IDC_STATIC_PASSWORD"))) {
    password->SetPasswordStyle(true);
    password->SetCaption(FieldText(server->szRoomPassword, sizeof server->szRoomPassword));
  }
  SetText(this, "IDC_STATIC_MAPNAME", RoomMapStem(server->szMap));
  if (const SNetGameRuleInfo* rule = NET_GetGameRuleInfo(server->nMode); rule && rule->pszName)
    SetText(this, "IDC_STATIC_GAMETYPE", rule->pszName);
  SetText(this, "IDC_STATIC_FRAGLIMIT", LimitText(server->nFragLimit));
  SetText(this, "IDC_STATIC_TIMELIMIT", LimitText(server->nTimeLimit));
  static const char* const kOptionParts[] = {"NONE", "SINGLE", "DOUBLE"};
  if (server->nRandomOptions >= 0 && server->nRandomOptions <= 2)
    SetText(this, "IDC_STATIC_OPTION", kOptionParts[server->nRandomOptions]);
  SetText(this, "IDC_STATIC_ARMOR", std::to_string(server->nSpawnArmour));
  SetText(this, "IDC_STATIC_SHIELD", std::to_string(server->nSpawnShield));

  if (CRoomPlayerNameBitmap* own = GetOwnNamePlate()) own->Select(true);
  return true;
}

// ---- START and CANCEL ---------------------------------------------------------------

bool CRoomStartButton::OnCreate() {
  if (!CGUI_SkinPushButton::OnCreate()) return false;
  m_bHover = false;
  m_bDisabled = false;
  const SGUI_ServerInfo* server = GUI_GetServerInfo();
  // Without the map the button still counts as created; switching its hit test off is what keeps
  // clicks away from OnLButtonUp.
  if (!IsMapFileInArchive(FieldText(server->szMap, sizeof server->szMap).c_str())) {
    char text[256];
    if (Res_LoadString(kMsgUnknownMap, text, sizeof text)) GUI_MessageBox(text, nullptr, 1, nullptr);
    m_Caption.m_nA = kDimmedCaption;
    SetHitTest(false);
    return true;
  }
  SetCaption(bServerSystem ? "START" : "O  K");
  m_Caption.m_nA = 255;
  SetHitTest(true);
  return true;
}

bool CRoomStartButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  if (bServerSystem) {
    // The host's click is used up even when CanStart refuses, and the host's ready mark is not
    // touched.
    if (server_manager && server_manager->CanStart()) server_manager->Write_Start();
    return true;
  }
  // The row's ready bitmap reads byReady each time it draws, so nothing has to be told about the
  // change.
  if (SGUI_ClientInfo* info = GUI_GetClientInfo(GUI_GetLocalClientIndex())) info->byReady = 1;
  char text[256];
  if (Res_LoadString(kMsgWaitingForStart, text, sizeof text)) {
    SetScreenMsgColor(static_cast<int>(kWaitingColour));
    // Passed through "%s" so that a percent sign in the resource text is not read as a format.
    ScreenMsg("%s", text);
  }
  return true;
}

bool CRoomCancelButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  NET_Release();
  return true;
}

// ---- Option and chat scrolling ---------------------------------------------------------

bool COptionUpButton::OnLButtonUp() {
  // The scroll comes before the base click and so happens whatever the base returns, unlike the
  // actions of START and CANCEL.
  ScrollOptionBoxes(GetOptionScroll() - 1, false);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool COptionDownButton::OnLButtonUp() {
  ScrollOptionBoxes(GetOptionScroll() + 1, false);
  return CGUI_SkinPushButton::OnLButtonUp();
}

namespace {
void ScrollChat(CGUI_Window* button, int step) {
  CGUI_Window* parent = button->GetParent();
  if (auto* list = parent ? dynamic_cast<CGUI_List*>(parent->FindChild("IDC_LIST_ROOMCHATBOX")) : nullptr)
    list->SetTopLine(list->GetTopLine() + step);
}
}  // namespace

bool CRoomChatUpButton::OnLButtonUp() {
  ScrollChat(this, -1);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CRoomChatDownButton::OnLButtonUp() {
  ScrollChat(this, +1);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CRoomChatInputEdit::OnChar(char c) {
  if (c == 13) {
    std::string text;
    GetText(text);
    if (!text.empty()) {
      // Without a running network game the line is dropped, but the input is emptied all the same.
      if (NET_bInitialized) Client_RequestTextMsg(text.data());
      SetCaption("");
    }
  } else if (c == 27) {
    SetCaption("");
  }
  return CGUI_SkinEdit::OnChar(c);
}

// ---- Map picture ------------------------------------------------------------------------

bool CRoomMapImageBitmap::OnCreate() {
  if (!CGUI_SkinBitmap::OnCreate()) return false;
  const SGUI_ServerInfo* server = GUI_GetServerInfo();
  std::string map = FieldText(server->szMap, sizeof server->szMap);
  // "ctf-arena.map" gives "ctf". Without a '-' find returns npos and the whole text is used,
  // extension included.
  const std::string part = map.substr(0, map.find('-'));
  SetTexture(part.empty() ? nullptr : GetMapLogoPath(part.c_str()));
  return true;
}
