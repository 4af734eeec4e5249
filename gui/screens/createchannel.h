// The lobby's channel overlay "CREATECHANNEL": a name, and a request to
// change to that channel, which the lobby makes when it is new.
#pragma once

#include "gui/framework/skinedit.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"

// The name takes at most 19 characters; the overlay is drawn in front.
class CCreateChannelDialog : public CSystemMenuDialog {
 public:
  bool OnCreate() override;
};
// After a true base click: the channel change with the name, the name
// emptied, the overlay closed. True.
class CChannelCreateButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// After a true base click: the overlay closed and the channel list asked
// for again. True.
class CChannelCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Enter asks for the channel and closes the overlay.
class CChannelNameEdit : public CGUI_SkinEdit {
 public:
  bool OnChar(char c) override;
};
