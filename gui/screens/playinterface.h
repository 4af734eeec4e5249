// The head-up display "PLAYINTERFACE" of the controlled robot: it takes the
// robot's option weapons and places the overheat threshold arrow when it
// opens, hides the timed item icons, and shows the play mark the game mode
// sets (GUI_SetPlayMark). GUI_SetItemState drives the item icons (both
// exported, gui/framework/gui.h). The mark, the item-icon pointers and the
// dialog pointer outlive the dialog: the UI script's windows live until
// GUI_Release.
#pragma once

#include "gui/framework/skinbitmap.h"
#include "gui/framework/skindialog.h"
#include "platform/system/types.h"

class CGaugeBitmap;

class CPlayInterfaceDialog : public CGUI_SkinDialog {
 public:
  // The module's pointers to the dialog and its icons are cleared with it
  // (at GUI_Release), so later calls find no HUD instead of a freed one.
  ~CPlayInterfaceDialog() override;
  bool OnCreate() override;
  // Brings the play-mark picture and tint up to date, then the dialog's
  // update.
  bool OnUpdate() override;

  // Null clears the picture (the colour stays); else the name (cut to 255
  // characters) and the ARGB colour, shown at the next update.
  void SetPlayMark(const char* texture, unsigned long argb);

  CGUI_SkinBitmap* pPlayMark = nullptr;
  char szPlayMark[256] = {};
  DWORD dwPlayMarkColor = 0;
};

// Item kinds with an icon: 27-31 and 33.
constexpr int HUD_ITEM_FIRST = 27;
constexpr int HUD_ITEM_LAST = 33;
// The icon of an item kind, or null (no icon for the kind, or the HUD was
// never created).
CGaugeBitmap* GetHudItemIcon(int kind);
// The HUD dialog once created, else null.
CPlayInterfaceDialog* GetHudDialog();
// The arrow's y for a threshold on the 0..1000 scale of the bar at frontY
// with frontHeight.
float OverheatArrowY(float frontY, float frontHeight, float threshold);
