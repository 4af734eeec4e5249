// The online lobby screen "QUARNNETMENU": own pilot panel, channels, the
// pilots of the channel with their class icons, the channel chat, and the
// ways to open a room, join one, make a channel or leave. The lists are
// filled by the lobby client through the QN_ functions (lobbylists.h).
#pragma once

#include "gui/framework/skinedit.h"
#include "gui/framework/skinlist.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"

// Binds the lists, creates the dialog, asks for the own record, the
// channel list and the pilot list, shows 14 empty chat lines and leaves the
// room phase.
class CQuarnNetMenuDialog : public CSystemMenuDialog {
 public:
  bool OnCreate() override;
};

// Takes at most 49 characters; Enter sends the line (also an empty one) to
// the lobby and empties the input. The line is shown when the lobby sends
// it back.
class CNetChatInputEdit : public CGUI_SkinEdit {
 public:
  bool OnCreate() override;
  bool OnChar(char c) override;
};
// A new selection asks the lobby for that channel (nothing for the current
// one).
class CNetChannelList : public CGUI_SkinList {
 public:
  bool OnSelChange() override;
};
// The selected pilot's record in the pilot panel (emptied without one).
class CNetPilotList : public CGUI_SkinList {
 public:
  bool OnSelChange() override;
};

// The buttons act after a true base click and return true.
class CNetCreateButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CNetJoinButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Forgets the channel, logs out, main menu.
class CNetQuitButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CNetChatUpButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CNetChatDownButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CPlayerListUpButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CPlayerListDownButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CChannelUpButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CChannelDownButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Opens the channel overlay "CREATECHANNEL" over the lobby.
class CNetCreateChannelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
