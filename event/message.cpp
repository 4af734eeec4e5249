/*
 * Formats a printf-style message and passes the finished text to the GUI script console, using a
 * stack buffer first and a heap string only for longer lines.
 */
#include "event/message.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "event/services.h"

void EventMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf uses up args, so the second pass needs its own copy.
  va_copy(copy, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(copy);
    return;
  }
  if (static_cast<std::size_t>(n) < sizeof small) {
    va_end(copy);
    GUI_ScriptMessage("%s", small);
    return;
  }
  // A long line (a long path, say) is shown whole.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, copy);
  va_end(copy);
  text.resize(static_cast<std::size_t>(n));
  GUI_ScriptMessage("%s", text.c_str());
}
