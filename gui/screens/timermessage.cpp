// The mission timer's text on the HUD, kept apart from the other message
// lines so that a program linked without the screens takes only this one.
#include "gui/framework/dialog.h"
#include "gui/framework/root.h"
#include "gui/screens/matchcounters.h"

void GUI_TimerMessage(int kind, int seconds) {
  auto* dialog = dynamic_cast<CGUI_Dialog*>(CGUI_Root::FindChild("PLAYINTERFACE"));
  if (!dialog) return;
  auto* timer = dynamic_cast<CPlayTimeLimitStatic*>(dialog->FindControl("IDC_STATIC_PLAYTIMELIMIT"));
  if (!timer) return;
  if (kind == 1)
    timer->ShowUnlimited();
  else if (kind == 2)
    timer->ShowTimeOver();
  else if (kind == 3)
    timer->ShowRemaining(seconds);
}
