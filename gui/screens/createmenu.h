// "CREATEMENU", where the host sets up a multiplayer game: room name and
// password, the game type with its limits (one overlay dialog per type), and
// the map (the map chooser). CREATE writes the game settings record and
// starts the game on this machine.
#pragma once

#include "gui/framework/skinpushbutton.h"
#include "gui/framework/skinrotate.h"
#include "gui/screens/backbutton.h"
#include "gui/screens/menubase.h"

class CCreateMenuDialog : public CSystemMenuDialog {
 public:
  // The maps of the first type, the edits' lengths, the default room name
  // ("QUARN ARENA", or "<id>'s ARENA" with the last pilot id) and an empty
  // password.
  bool OnCreate() override;
};

class CCreateCancelButton : public CBackButton {};

class CCreateCreateButton : public CGUI_SkinPushButton {
 public:
  // The settings into the record, then the local game is started; a start
  // that fails leaves the menu open with no game running.
  bool OnLButtonUp() override;
  // Room name, password, game type and the open overlay's limits into the
  // game settings record.
  void StoreGameSettings();
};

// The game type: each change opens the type's limit overlay and lists the
// type's maps; the ninth type ("KILL ADMIN") is passed over.
class CCreateGameTypeButton : public CGUI_RotateTextButton {
 public:
  bool OnCreate() override;
  bool OnDestroy() override;
  bool OnSelChange() override;

  const char* m_pszOverlay = nullptr;  // dialog key of the open overlay
};

// Leading blanks, an optional sign, then digits up to the first other
// character; 0 without a digit.
int ReadLimitNumber(const char* text);
