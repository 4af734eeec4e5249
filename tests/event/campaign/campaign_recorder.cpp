// Recording versions of the GUI exports that the mission, objective and
// ending scripts call.
#include <string>

#include "tests/event/eventtest.h"

void GUI_TimerMessage(int kind, int seconds) {
  evtest::Calls().push_back("GUI_TimerMessage " + std::to_string(kind) + " " + std::to_string(seconds));
}
// A null text is recorded like an empty one, but a null sender becomes an unquoted (null), so
// tests can tell it from an empty sender, recorded as ''.
void GUI_ChatMessage(unsigned long argb, char* text, char* sender) {
  char colour[16];
  std::snprintf(colour, sizeof colour, "%08lX", argb);
  evtest::Calls().push_back(std::string("GUI_ChatMessage ") + colour + " '" + (text ? text : "") + "' " +
                            (sender ? std::string("'") + sender + "'" : std::string("(null)")));
}
// Null and empty text give the same entry here; the colour comes last, zero-padded to eight hex
// digits.
void GUI_NextString(char* text, unsigned long colour) {
  char c[16];
  std::snprintf(c, sizeof c, "%08lX", colour);
  evtest::Calls().push_back(std::string("GUI_NextString '") + (text ? text : "") + "' " + c);
}
