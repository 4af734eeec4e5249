// The game room "ROOMMENU": the game settings, the eight player rows
// (roomslots.h), the robot preview (characterbox.h), the option boxes and
// their scroll buttons (optionbox.h), the room chat, and START ("O  K" on a
// client) and CANCEL. The network library opens it when the local player's
// client has been accepted.
#pragma once

#include <string>

#include "gui/framework/skinbitmap.h"
#include "gui/framework/skinedit.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"

class CRoomMenuDialog : public CSystemMenuDialog {
 public:
  ~CRoomMenuDialog() override;
  // Resets the eight room records and the option box list, creates the
  // controls, shows the first options, disables every row until the network
  // library enables it, writes the settings texts and selects the local
  // player's name plate.
  bool OnCreate() override;
};

// The room dialog, set each time it opens; null before the first opening.
extern CRoomMenuDialog* pRoomMenuDialog;

// Dimmed and unclickable while the room's map is not in the data archive
// (with message 26); else "START" on the host, "O  K" on a client.
class CRoomStartButton : public CGUI_SkinPushButton {
 public:
  bool OnCreate() override;
  // Host: the start message when the server allows it. Client: the ready
  // mark, and message 27 in red in the room chat.
  bool OnLButtonUp() override;
};

// Leaves the network game (NET_Release opens the next menu).
class CRoomCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// Scroll the option boxes one record up / down.
class COptionUpButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class COptionDownButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// Scroll the room chat one line up / down.
class CRoomChatUpButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CRoomChatDownButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// Enter sends the line as chat (while a network game runs) and empties the
// input; Esc empties it. A bitmap font takes no byte of 128 or above.
class CRoomChatInputEdit : public CGUI_SkinEdit {
 public:
  bool OnChar(char c) override;
};

// The picture of the room's map.
class CRoomMapImageBitmap : public CGUI_SkinBitmap {
 public:
  bool OnCreate() override;
};

// The map name's text up to its first '.' (leading dots skipped), at most
// 255 characters; the room's map static shows it.
std::string RoomMapStem(const char* mapName);
