// The first two screens: the main menu "MAINMENU" (version text, the way to
// single play, multiplayer, options, credits and out, and the intro movie
// again after ten seconds of frame time without input) and the multiplayer
// choice "MULTIPLAYSELECTMENU" (skirmish, LAN browser, online lobby).
#pragma once

#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"
#include "platform/system/types.h"

class CMainMenuDialog : public CSystemMenuDialog {
 public:
  // The version into "IDC_STATIC_VER" (when the script has it); the idle
  // count starts.
  bool OnCreate() override;
  // While the game loop runs, a frame without input more than 10000 ms after
  // the last one with input (or the creation) replays the intro movie.
  bool OnUpdate() override;

  // Frame tick (ms) of the last frame with input, or of the creation.
  DWORD dwLastActivityTick = 0;
};

// Each acts after a true base click and returns true.
class CMainSinglePlayButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CMainMultiPlayButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// The credits script.
class CMainVisitButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CMainOptionButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Ends the program after this frame (bHalt).
class CMainExitButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

class CMultiPlaySelectMenuDialog : public CSystemMenuDialog {};

// Each acts first and returns the base click's result.
class CMultiPlaySelectSkirmishButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CMultiPlaySelectLocalButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// "Connecting to Server..." with CANCEL, then the lobby connection.
class CMultiPlaySelectQuarnNetButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CMultiPlaySelectBackButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// The connecting box's callback: CANCEL (answer with bit 2) closes the lobby
// client and returns to the main menu. Always true.
bool QuarnNetConnectAnswer(unsigned long answer);
