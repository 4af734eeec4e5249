// The exported message calls: each reaches its static only while the
// static's dialog is open, and plays its sound for a text that is not empty.
// Messages for a closed dialog are dropped without a sound.
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"
#include "gui/framework/skinsound.h"
#include "gui/screens/matchcounters.h"
#include "gui/screens/playmessage.h"

namespace {

void EventMessage(const char* dialogId, const char* staticId, int sound, const char* text, unsigned long durationMs,
                  unsigned long argb) {
  auto* dialog = dynamic_cast<CGUI_Dialog*>(CGUI_Root::FindChild(dialogId));
  if (!dialog) return;
  auto* line = dynamic_cast<CPlayMessageStatic*>(dialog->FindControl(staticId));
  if (!line) return;
  line->SetMessage(text, durationMs, argb);
  if (text && text[0]) GUI_PlaySound(sound);
}

}  // namespace

void GUI_EventMessage1(char* text, unsigned long durationMs, unsigned long argb) {
  EventMessage("PLAYINTERFACE", "IDC_STATIC_PLAYMESSAGE1", 63001, text, durationMs, argb);
}

void GUI_EventMessage2(const char* text, unsigned long durationMs, unsigned long argb) {
  EventMessage("PLAYINTERFACE", "IDC_STATIC_PLAYMESSAGE2", 63002, text, durationMs, argb);
}

void GUI_EventMessage3(char* text, unsigned long durationMs, unsigned long argb) {
  EventMessage("PLAYINTERFACE", "IDC_STATIC_PLAYMESSAGE3", 63003, text, durationMs, argb);
}

void GUI_EventMessage4(char* text, unsigned long durationMs, unsigned long argb) {
  EventMessage("PLAYCHAT", "IDC_STATIC_PLAYMESSAGE4", 63004, text, durationMs, argb);
}

void GUI_EventMessage5(char* text, unsigned long durationMs, unsigned long argb) {
  EventMessage("MULTIPLAYGAMEOVER", "IDC_STATIC_MULTIPLAYGAMEOVERMESSAGE", 63005, text, durationMs, argb);
}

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
