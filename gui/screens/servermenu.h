// "SERVERMENU", the LAN server browser: the games announced on the LAN in
// four aligned lists (name, map, players, game type), the pilot id the
// player will play under, and the ways on: join the selected game, create
// one ("CREATEMENU"), look again, or back.
#pragma once

#include "gui/framework/skinbitmap.h"
#include "gui/framework/skinlist.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/screens/backbutton.h"
#include "gui/screens/menubase.h"
#include "net/game/lan/gamelistitem.h"

#include <vector>

class CServerMenuDialog : public CSystemMenuDialog {
 public:
  // The pilot id edit: at most 10 characters, showing the last id used.
  bool OnCreate() override;
};

class CServerCancelButton : public CBackButton {};

// Stores the pilot id, then hosts a LAN game that announces itself.
class CServerCreateButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Empties the lists and the browser's table so every game is found again.
class CServerRefreshButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Stores the pilot id, then joins the selected game by its address.
class CServerJoinButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// The name list: it runs the browser while it is created, polls it once per
// drawn frame and keeps its three column lists on the same row.
class CServerNameList : public CGUI_SkinList {
 public:
  CServerNameList();
  bool OnCreate() override;
  bool OnDestroy() override;
  bool OnDraw() override;
  // The selected row is marked with the row image.
  bool DrawLine(int line, const float rect[4], bool selected, bool hovered) override;
  bool OnSelChange() override;

  std::vector<CGUI_List*> m_Columns;  // map, C/M, game type (not owned)
  CGUI_SkinBitmap m_RowImage;
};

constexpr int SERVER_ITEMS_MAX = 100;

// The browser's callback for a game not listed before: one more row in each
// list, the selection unchanged; nothing once 100 games are listed.
void AddServerListItem(CGameListItem* item);
// The pilot id into the settings; false (with "Please Enter ID." when the
// message library has it) when the edit is empty.
bool StoreLocalGameId();

// The listed games (rows refer to them by index) and the selected one.
extern CGameListItem g_aServerItems[SERVER_ITEMS_MAX];
extern int g_nServerItems;
extern CGameListItem* g_pSelectedServerItem;
// "%d.%d.%d.%d" of the item's address into out (size characters).
void FormatServerAddress(const CGameListItem& item, char* out, int size);
