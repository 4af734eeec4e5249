// The game program's message line on the HUD (pick-up items, equipment),
// kept apart from the libraries' lines so that a program linked without
// them takes only this one.
#include "gui/framework/gui.h"
#include "gui/screens/playmessage.h"

void GUI_EventMessage2(const char* text, unsigned long durationMs, unsigned long argb) {
  SendEventMessage("PLAYINTERFACE", "IDC_STATIC_PLAYMESSAGE2", 63002, text, durationMs, argb);
}
