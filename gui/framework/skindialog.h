// CGUI_SkinDialog (class word DIALOG): every dialog of the UI script, or the
// base of its screen class. It adds nothing to the dialog but its own type.
#pragma once

#include "gui/framework/dialog.h"

class CGUI_SkinDialog : public CGUI_Dialog {
 public:
  CGUI_SkinDialog() = default;
  ~CGUI_SkinDialog() override = default;
};
