// The lobby's join screen "JOINMENU": the rooms of the channel, the players
// of the selected room, its map and game type, and the room password. While
// it is open the lobby client is in the room phase: the join reply starts
// the network game.
#pragma once

#include "gui/framework/skinlist.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"
#include "platform/system/types.h"

// Binds the room list and rows, sets the room name (31) and password (8,
// password style) edits empty, clears the rows, asks for the room list and
// enters the room phase.
class CJoinMenuDialog : public CSystemMenuDialog {
 public:
  bool OnCreate() override;
};
// After a true base click: message 39 and false without a selected room;
// else the join request for the room's host, whose dotted address is kept
// as the lobby client's joinAddress. True.
class CJoinEnterButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CJoinCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// At most one refresh per 2000 ms: the rooms and rows cleared, the room
// list asked for again.
class CJoinRefreshButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// A selected room shows its map, game type and name and asks for its
// players.
class CJoinGameNameList : public CGUI_SkinList {
 public:
  bool OnCreate() override;
  bool OnSelChange() override;
};

// The dotted text of a room record's host address: its four bytes last
// byte first ("%i.%i.%i.%i" of bytes 3, 2, 1, 0).
void JoinAddressText(const unsigned char address[4], char* out, int size);
// Time of the last refresh (ms of TimeGetTime; 0 before the first).
extern DWORD dwLastJoinRefresh;
