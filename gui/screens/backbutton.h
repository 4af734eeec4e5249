// The back handler that the cancel and "no" buttons of several screens have
// in common: the push button's own click first, and when it is taken, the
// current dialog is popped and the one below it created again.
#pragma once

#include "gui/framework/skinpushbutton.h"

class CBackButton : public CGUI_SkinPushButton {
 public:
  // true after going back; false, with nothing done, when the base click
  // refuses.
  bool OnLButtonUp() override;
};
