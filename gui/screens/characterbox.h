// The robot preview of the game room: the edited slot's robot as an animated
// model with its two weapon options mounted, drawn into its own viewport
// ("IDC_CUSTOM_CHARACTERBOX"), and the two arrows that step through the
// selectable robots. Selection 0 is "RANDOM" and shows the picture
// "crandom.tga" instead of a model. The choice is written into the edited
// slot's room record (GUI_GetLocalClientIndex()).
#pragma once

#include "gui/framework/control.h"
#include "gui/framework/skinbitmap.h"
#include "gui/framework/skinpushbutton.h"

struct CHARACTER;

// Draws the robot alone into the viewport of the screen rectangle (pixels):
// its motion advanced one frame, the camera behind it; then the full screen
// and bitmap drawing again.
void DrawCharacterPreview(CHARACTER* character, int x, int y, int width, int height);

class CCharacterBox : public CGUI_Custom {
 public:
  // Starts on "RANDOM" with no options; creates the random picture over the
  // whole box. false when the control or the picture cannot be created.
  bool OnCreate() override;
  // Deletes the preview robot.
  bool OnDestroy() override;
  // The robot, advanced one motion frame, into the box's viewport.
  bool OnDraw() override;

  // Shows selection index (wrapping below 0 and past the last robot) and
  // writes it into the edited slot. false when that index is already shown.
  // A robot that cannot be loaded leaves no model: the random picture stands
  // in for it, and the name and the slot record still follow the choice.
  bool SetCharacter(int index);
  // Mounts the special equipment id on that side of the preview (0 or
  // negative: none); without a robot only the id is stored. Always true.
  bool SetLeftOption(int optionId);
  bool SetRightOption(int optionId);
  // Robot and options from the edited slot's record.
  void LoadFromClientInfo();
  // Deletes the preview robot; true.
  bool ReleaseCharacter();

  CHARACTER* pPreviewCharacter = nullptr;  // owned
  int nLeftOptionID = 0;
  int nRightOptionID = 0;
  int nCharacterIndex = -1;  // 0 "RANDOM", 1..GetNumCharacters() robots
  CGUI_SkinBitmap RandomPicture;

 private:
  bool SetOption(int& held, int optionId, bool left);
};

// On a client of another host (bServerSystem 0), a change of robot or
// options withdraws the player's ready mark in the edited slot's record.
void ClearLocalReady();

// The arrows step the sibling box one robot back / on, then click as a push
// button does.
class CCharacterUpButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CCharacterDownButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
