// "DEMOPLAY": a developer's menu of scenes that run by themselves, reached
// by its name only. Four buttons load an arena and set up a scene (two AI
// robots showing their motions, one AI robot navigating under a following
// camera, an arena to look at, an arena with a robot to play), close the
// menu and leave the scene running; a fifth starts the creation of a local
// game; BACK returns to the dialog below.
#pragma once

#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"

class CDemoPlayDialog : public CSystemMenuDialog {};

// Each sets up its scene and then returns the push button's base click.
class CDemo1Button : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CDemo2Button : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CDemo3Button : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CDemo4Button : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CDemo5Button : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CDemoBackButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
