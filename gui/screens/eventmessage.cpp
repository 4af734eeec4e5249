// The message calls of the network and event libraries: each reaches its
// static only while the static's dialog is open, and plays its sound for a
// text that is not empty. Messages for a closed dialog are dropped without
// a sound. (Line 2, the game program's, is in itemmessage.cpp.)
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"
#include "gui/screens/matchcounters.h"
#include "gui/screens/playmessage.h"

void GUI_EventMessage1(char* text, unsigned long durationMs, unsigned long argb) {
  SendEventMessage("PLAYINTERFACE", "IDC_STATIC_PLAYMESSAGE1", 63001, text, durationMs, argb);
}

void GUI_EventMessage3(char* text, unsigned long durationMs, unsigned long argb) {
  SendEventMessage("PLAYINTERFACE", "IDC_STATIC_PLAYMESSAGE3", 63003, text, durationMs, argb);
}

void GUI_EventMessage4(char* text, unsigned long durationMs, unsigned long argb) {
  SendEventMessage("PLAYCHAT", "IDC_STATIC_PLAYMESSAGE4", 63004, text, durationMs, argb);
}

void GUI_EventMessage5(char* text, unsigned long durationMs, unsigned long argb) {
  SendEventMessage("MULTIPLAYGAMEOVER", "IDC_STATIC_MULTIPLAYGAMEOVERMESSAGE", 63005, text, durationMs, argb);
}

