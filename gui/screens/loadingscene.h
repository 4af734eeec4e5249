// The two loading screens: "GAMELOADING" (the local player's robot picture
// and a progress bar while the network library loads a match) and
// "MISSIONLOADING" (the mission's name and the lines of its description file
// while a single-player mission is prepared); and the exports with which the
// network library opens, closes and tests the multiplayer one.
#pragma once

#include "gui/framework/skindialog.h"

class CGaugeBitmap;

class CGameLoadingDialog : public CGUI_SkinDialog {
 public:
  // The robot picture of the local player's record; the bar horizontal,
  // empty, grey.
  bool OnCreate() override;
  // The bar follows the loader queue, counting the loader of this frame as
  // done.
  bool OnUpdate() override;

  CGaugeBitmap* pGauge = nullptr;
};

class CMissionLoadingDialog : public CGUI_SkinDialog {
 public:
  bool OnCreate() override;
};

// The picture name of "GAMELOADING" for a robot table index (clamped to 0..7).
const char* GameLoadingPicture(int index);
// The fill fraction of the bar for the loader counts: (total - left + 1) /
// total; 1 when no loader was queued.
float LoadingFill(int total, int left);

// Opens "GAMELOADING" (afresh when it is open) and makes the main loop draw
// every frame while loading.
void GUI_InitLoadingScene();
// Closes it; frame skipping is on again.
void GUI_ReleaseLoadingScene();
bool GUI_IsLoadingSceneAlive();
