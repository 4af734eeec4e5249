#include "gui/screens/createmenu.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/startup/resdll.h"
#include "gui/framework/dialog.h"
#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/root.h"
#include "gui/screens/mapchooser.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "net/game/rules/rulefactory.h"

namespace {
constexpr int kRoomNameLength = 20;
constexpr int kPasswordLength = 9;
constexpr int kKillAdmin = 8;
constexpr int kMsgRequesting = 22;  // "Requesting to Server..."

// The overlay's control ids by the two letters that start the type's name.
struct SLimitControls {
  const char* key;
  const char* suffix;
  bool armour;  // the overlay sets armour and shield
};
constexpr SLimitControls kLimits[] = {
    {"DE", "DM", true}, {"TE", "TDM", true}, {"HE", "HH", true}, {"PU", "PO", false}, {"LA", "LS", true},
    {"AL", "AK", true}, {"SH", "SD", true},  {"HU", "HT", true}, {"KI", "KA", true},
};

std::string CaptionOf(CGUI_Window* w) {
  std::string text;
  if (w) w->GetCaption(text);
  return text;
}

int NumberIn(CGUI_Window* overlay, const char* name, const char* suffix) {
  char id[64];
  std::snprintf(id, sizeof id, "IDC_EDIT_%s%s", name, suffix);
  CGUI_Window* edit = overlay ? overlay->FindChild(id) : nullptr;
  return ReadLimitNumber(CaptionOf(edit).c_str());
}
}  // namespace

int ReadLimitNumber(const char* text) {
  if (!text) return 0;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    value = value * 10 + (*text - '0');
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;  // no overflow from a long text
  }
  return static_cast<int>(negative ? -value : value);
}

bool CCreateMenuDialog::OnCreate() {
  if (!CSystemMenuDialog::OnCreate()) return false;
  SNetGameRuleInfo* first = NET_GetGameRuleInfo(0);
  BuildMapList(first ? first->pszName : "");
  auto* room = dynamic_cast<CGUI_Edit*>(FindControl("IDC_EDIT_CREATEROOMNAME"));
  auto* password = dynamic_cast<CGUI_Edit*>(FindControl("IDC_EDIT_CREATEROOMPASS"));
  if (room) room->SetMaxLength(kRoomNameLength);
  if (password) {
    password->SetPasswordStyle(true);
    password->SetMaxLength(kPasswordLength);
  }
  char name[256] = "QUARN ARENA";
  if (NET_bLocalGame) {
    char* id = nullptr;
    NET_var.GetValue("qn_prev_login_id", &id);
    if (id && *id) std::snprintf(name, sizeof name, "%s's ARENA", id);
  } else if (Clt) {
    // An online room carries the lobby id; from here on the lobby client
    // handles only the room replies, the answer to the create request among
    // them.
    std::snprintf(name, sizeof name, "%.*s's ARENA", static_cast<int>(sizeof Clt->userId), Clt->userId);
    Clt->inBattle = 1;
  }
  // The edit keeps what it is given: the cut to its length is made here.
  name[kRoomNameLength] = 0;
  if (room) room->SetCaption(name);
  if (password) password->SetCaption("");
  return true;
}

bool CCreateGameTypeButton::OnCreate() {
  m_pszOverlay = nullptr;
  return CGUI_RotateTextButton::OnCreate();
}

bool CCreateGameTypeButton::OnDestroy() {
  if (m_pszOverlay) GUI_DestroyDialog(m_pszOverlay);
  m_pszOverlay = nullptr;
  return CGUI_RotateTextButton::OnDestroy();
}

bool CCreateGameTypeButton::OnSelChange() {
  if (m_pszOverlay) GUI_DestroyDialog(m_pszOverlay);
  m_pszOverlay = nullptr;
  const int index = GetCurSel();
  if (index == kKillAdmin) {
    // Passed over; a table that leads it back to itself opens nothing.
    if (static_cast<int>(m_Transitions.size()) > index && m_Transitions[index] != index) return Select(-1);
    return true;
  }
  SNetGameRuleInfo* rule = NET_GetGameRuleInfo(index);
  if (!rule) return true;
  m_pszOverlay = rule->pszDialogKey;
  if (m_pszOverlay) GUI_CreateDialog(m_pszOverlay);
  if (IsCreated()) BuildMapList(rule->pszName);
  return true;
}

void CCreateCreateButton::StoreGameSettings() {
  SGUI_ServerInfo* info = GUI_GetServerInfo();
  CGUI_Window* dialog = GetParent();
  if (!info || !dialog) return;
  std::snprintf(info->szRoomName, sizeof info->szRoomName, "%s",
                CaptionOf(dialog->FindChild("IDC_EDIT_CREATEROOMNAME")).c_str());
  std::snprintf(info->szRoomPassword, sizeof info->szRoomPassword, "%s",
                CaptionOf(dialog->FindChild("IDC_EDIT_CREATEROOMPASS")).c_str());
  auto* type = dynamic_cast<CCreateGameTypeButton*>(dialog->FindChild("IDC_BUTTON_CREATEGAMETYPE"));
  if (!type) return;
  info->nMode = type->GetCurSel();
  CGUI_Window* overlay = type->m_pszOverlay ? CGUI_Root::FindChild(type->m_pszOverlay) : nullptr;
  const std::string caption = CaptionOf(type);
  const SLimitControls* row = nullptr;
  for (const SLimitControls& l : kLimits)
    if (caption.size() >= 2 && strncasecmp(caption.c_str(), l.key, 2) == 0) {
      row = &l;
      break;
    }
  if (!row) return;
  info->nFragLimit = NumberIn(overlay, "FRAGLIMIT", row->suffix);
  info->nTimeLimit = NumberIn(overlay, "TIMELIMIT", row->suffix);
  char id[64];
  std::snprintf(id, sizeof id, "IDC_BUTTON_OPTIONPARTS%s", row->suffix);
  auto* parts = overlay ? dynamic_cast<CGUI_RotateTextButton*>(overlay->FindChild(id)) : nullptr;
  info->nRandomOptions = 2 - (parts ? parts->GetCurSel() : 0);
  if (row->armour) {
    info->nSpawnArmour = NumberIn(overlay, "ARMORPOINT", row->suffix);
    info->nSpawnShield = NumberIn(overlay, "SHIELDPOINT", row->suffix);
  }
}

bool CCreateCreateButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  StoreGameSettings();
  if (NET_bLocalGame) {
    // A start that fails releases what it started and marks no game
    // running, so CREATE can be pressed again.
    NET_Init(true, nullptr, true, NET_bEnableGLMaker);
  } else if (Clt) {
    // The lobby opens the room; its answer starts the game (or explains the
    // refusal). Always a room of up to 8 players.
    CGUI_Window* dialog = GetParent();
    std::string room = CaptionOf(dialog ? dialog->FindChild("IDC_EDIT_CREATEROOMNAME") : nullptr);
    std::string password = CaptionOf(dialog ? dialog->FindChild("IDC_EDIT_CREATEROOMPASS") : nullptr);
    if (Clt->SendCreateGame(room.c_str(), password.c_str(), 8)) {
      char text[256];
      if (Res_LoadString(kMsgRequesting, text, sizeof text)) GUI_MessageBox(text, nullptr, 2, nullptr);
    }
  }
  return true;
}
