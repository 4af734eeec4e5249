// The briefing's robot preview: the pilot's robot with its two weapon
// options, drawn in its own viewport, or the picture crandom.tga for the
// random choice. The choice is written into the current pilot account.
#pragma once

#include "gui/framework/control.h"
#include "gui/framework/skinbitmap.h"
#include "gui/framework/skinpushbutton.h"

struct CHARACTER;

class CObjectCharacterBox : public CGUI_Custom {
 public:
  ~CObjectCharacterBox() override;

  // The random picture over the whole box; the random choice first.
  bool OnCreate() override;
  // The robot is released.
  bool OnDestroy() override;
  // The robot in the box's rectangle.
  bool OnDraw() override;

  // Selection index 0 (random) .. GetNumCharacters(), wrapping at both ends;
  // false when it is the one shown. Loads the robot with the stored
  // options (or shows the random picture), writes the index into the
  // account while created and names it in IDC_STATIC_OBJECTCHARACTERNAME.
  bool SetCharacter(int index);
  // The option id (0: none) mounted on that side; without a robot only
  // stored. The robot's motion goes on at the same frame.
  bool SetLeftOption(int id);
  bool SetRightOption(int id);
  void ReleaseRobot();

  CHARACTER* pCharacter = nullptr;  // owned
  int nLeftOptionID = 0;
  int nRightOptionID = 0;
  int nCurrentIndex = -1;
  CGUI_SkinBitmap RandomPicture;

 private:
  bool SetOption(int id, bool left);
};

// The robot before / after the shown one, then the base click.
class CObjectCharacterUpButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CObjectCharacterDownButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
