/*
 * Keeps the LAN games in one fixed table to which the rows of the name list refer by index. The
 * name list drives the browser: its creation empties the table and starts the search, each draw
 * polls for games, which arrive through AddServerListItem, and its destruction ends the search. A
 * selection change turns the row's stored index into the selected item, from which the join button
 * takes address and id. Creating and joining both store the pilot id first and go no further
 * without one.
 */
#include "gui/screens/servermenu.h"

#include <cstdio>
#include <string>

#include "game/startup/resdll.h"
#include "gui/framework/dialog.h"
#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "net/game/lan/gamelist.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "net/game/rules/rulefactory.h"

// Entries are held by value and do not move, so the selected pointer stays good while more games
// are added.
CGameListItem g_aServerItems[SERVER_ITEMS_MAX];
int g_nServerItems = 0;
CGameListItem* g_pSelectedServerItem = nullptr;

namespace {
CServerNameList* g_pServerNameList = nullptr;
CGUI_Edit* g_pLocalGameIdEdit = nullptr;

constexpr int kPilotIdLength = 10;

void ResetServerLists() {
  // Pointer and count are reset even without a list. With the count at 0, a selection change
  // during the emptying below would find no entry.
  g_pSelectedServerItem = nullptr;
  g_nServerItems = 0;
  if (!g_pServerNameList) return;
  g_pServerNameList->ResetContent();
  for (CGUI_List* c : g_pServerNameList->m_Columns) c->ResetContent();
}
}  // namespace

void FormatServerAddress(const CGameListItem& item, char* out, int size) {
  // Four bytes need at most 15 characters and the terminator; a smaller buffer gets a cut text.
  const BYTE* a = item.m_abyAddress;
  std::snprintf(out, static_cast<std::size_t>(size), "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
}

bool CServerMenuDialog::OnCreate() {
  if (!CSystemMenuDialog::OnCreate()) return false;
  g_pLocalGameIdEdit = dynamic_cast<CGUI_Edit*>(FindControl("IDC_EDIT_LOCALGAMEIDINPUT"));
  char* previous = nullptr;
  NET_var.GetValue("qn_prev_login_id", &previous);
  if (g_pLocalGameIdEdit) {
    g_pLocalGameIdEdit->SetMaxLength(kPilotIdLength);
    g_pLocalGameIdEdit->SetCaption(previous ? previous : "");
  }
  return true;
}

bool StoreLocalGameId() {
  std::string id;
  // Without the edit the id stays empty and counts as not entered.
  if (g_pLocalGameIdEdit) g_pLocalGameIdEdit->GetCaption(id);
  if (id.empty()) {
    char text[256];
    if (Res_LoadString(33, text, sizeof text)) GUI_MessageBox(text, nullptr, 1, nullptr);
    return false;
  }
  NET_profile.WritePrevLoginID(id.c_str());
  return true;
}

bool CServerCreateButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  if (StoreLocalGameId()) {
    // Both flags are set before the next dialog opens, so that it already finds them.
    NET_bLocalGame = true;
    NET_bEnableGLMaker = true;
    GUI_NextDialog("CREATEMENU");
  }
  return true;
}

bool CServerJoinButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  // The id is stored, or asked for, even when no game is selected; only the joining needs a
  // selection.
  if (StoreLocalGameId() && g_pSelectedServerItem) {
    char address[256];
    FormatServerAddress(*g_pSelectedServerItem, address, sizeof address);
    // Set ahead of the connection, because the client writes this id at the head of its first
    // connect packet.
    server_guid = g_pSelectedServerItem->m_dwId;
    NET_Init(false, address, true, false);
  }
  return true;
}

bool CServerRefreshButton::OnLButtonUp() {
  // Emptied before the browser is restarted, so that games it reports from then on are not wiped.
  ResetServerLists();
  NET_RefreshGLManager();
  return CGUI_SkinPushButton::OnLButtonUp();
}

void AddServerListItem(CGameListItem* item) {
  if (g_nServerItems >= SERVER_ITEMS_MAX || !item || !g_pServerNameList) return;
  const int index = g_nServerItems++;
  CGameListItem& copy = g_aServerItems[index];
  // The row works from this copy and needs nothing of the browser's item afterwards.
  copy = *item;
  CServerNameList* names = g_pServerNameList;
  // Rows refer to their game by its index in the item table.
  int row = names->AddLine(copy.m_szName);
  names->SetLineData(row, static_cast<unsigned>(index));
  char text[64];
  // The second entry points at text, which is filled just below; the third stays empty for a game
  // type without a rule.
  const char* columns[3] = {copy.m_szGround, text, ""};
  std::snprintf(text, sizeof text, "%d/%d", copy.m_byPlayers, copy.m_byMaxPlayers);
  if (SNetGameRuleInfo* rule = NET_GetGameRuleInfo(copy.m_byGameType)) columns[2] = rule->pszName;
  // Every column gets a line even when its text is empty, or the rows of later games would no
  // longer line up.
  for (std::size_t c = 0; c < names->m_Columns.size() && c < 3; ++c) names->m_Columns[c]->AddLine(columns[c]);
}

CServerNameList::CServerNameList() {
  m_RowImage.m_nR = m_RowImage.m_nG = m_RowImage.m_nB = m_RowImage.m_nA = 255;
}

bool CServerNameList::OnCreate() {
  g_nServerItems = 0;
  g_pSelectedServerItem = nullptr;
  g_pServerNameList = this;
  m_Columns.clear();
  // The columns are looked up only here, so they must already exist in the parent at this point.
  if (CGUI_Window* dialog = GetParent())
    for (const char* id : {"IDC_LIST_MAP", "IDC_LIST_CM", "IDC_LIST_GAMETYPE"})
      if (auto* column = dynamic_cast<CGUI_List*>(dialog->FindChild(id))) m_Columns.push_back(column);
  m_RowImage.Create();
  m_RowImage.SetVisible(false, false);
  m_RowImage.SetTexture("menuline01.tga");
  // 0x66 is 102 of 255, an alpha of 40 percent; the colour is packed after the change to take it
  // up.
  m_RowImage.m_nA = 0x66;
  m_RowImage.PackColor();
  // Started once the list pointer and the columns are set, since the callback needs both.
  NET_InitGLManager();
  return CGUI_SkinList::OnCreate();
}

bool CServerNameList::OnDestroy() {
  // Ended first, while the columns are still there.
  NET_ReleaseGLManager();
  m_Columns.clear();
  m_RowImage.Destroy();
  m_RowImage.SetParent(nullptr);
  if (g_pServerNameList == this) g_pServerNameList = nullptr;
  return CGUI_SkinList::OnDestroy();
}

bool CServerNameList::OnDraw() {
  NET_UpdateGLManager(AddServerListItem);
  return CGUI_SkinList::OnDraw();
}

bool CServerNameList::DrawLine(int line, const float rect[4], bool selected, bool hovered) {
  if (selected) {
    // The row rectangle is in the parent's units; the image is the list's
    // child, so the list's own origin comes off.
    m_RowImage.SetParent(this);
    // A row at x 0.30 in a list at x 0.20 gives 0.30 - 0.20 - 0.011 = 0.089; width and height are
    // fixed.
    const float r[4] = {rect[0] - m_afRegion[0] - 0.011f, rect[1] - m_afRegion[1] + 0.004f, 0.683f, 0.03f};
    m_RowImage.SetRegion(r);
    m_RowImage.OnDraw();
  }
  return CGUI_SkinList::DrawLine(line, rect, selected, hovered);
}

bool CServerNameList::OnSelChange() {
  const int sel = GetCurSel();
  for (CGUI_List* c : m_Columns) c->SetCurSel(sel);
  unsigned index = 0;
  g_pSelectedServerItem = nullptr;
  // The index is checked against the count, so a row without a valid entry leaves nothing
  // selected.
  if (sel >= 0 && GetLineData(sel, &index) && index < static_cast<unsigned>(g_nServerItems))
    g_pSelectedServerItem = &g_aServerItems[index];
  return true;
}
