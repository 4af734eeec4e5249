/*
 * Goes back one dialog once the base click is accepted.
 */
#include "gui/screens/backbutton.h"

#include "gui/framework/gui.h"

bool CBackButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_PrevDialog(1, true);
  return true;
}
