// The two bases of the menu dialogs. While a CSystemMenuDialog is created the
// game program is in menu mode: full-white ambient light, bSystemMenu set
// (no control input, camera, Esc menu, chat or macros), the mouse cursor
// shown (counted), and the focus on the dialog's first tab stop. A
// CExclusiveMenuDialog is also exclusive: drawn alone over a running match.
#pragma once

#include "gui/framework/skindialog.h"

// SetAmbientLight(0xFFFFFFFF).
void ResetMenuAmbientLight();

class CSystemMenuDialog : public CGUI_SkinDialog {
 public:
  // Light, menu flag and cursor first; then the dialog's creation (false
  // leaves those three in place); then the focus.
  bool OnCreate() override;
  // Cursor and menu flag given back, then the dialog's destruction.
  bool OnDestroy() override;
};

class CExclusiveMenuDialog : public CSystemMenuDialog {
 public:
  bool OnCreate() override;
  bool OnDestroy() override;
};
