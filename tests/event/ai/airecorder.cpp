// Recording versions of the GUI's script console and chat for the AI tests.
#include <cstdarg>
#include <cstdio>

#include "tests/event/ai/aitest.h"

namespace aitest {

std::vector<std::string>& Console() {
  static std::vector<std::string> lines;
  return lines;
}

std::vector<std::string>& Chat() {
  static std::vector<std::string> lines;
  return lines;
}

std::string ConsoleText() {
  std::string all;
  for (const auto& l : Console()) all += l + "\n";
  return all;
}

}  // namespace aitest

void GUI_ScriptMessage(const char* format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  aitest::Console().push_back(text);
}

void GUI_ChatMessage(unsigned long argb, char* text, char* sender) {
  char line[600];
  std::snprintf(line, sizeof line, "%08lx <%s> %s", argb, sender ? sender : "", text ? text : "");
  aitest::Chat().push_back(line);
}

// The console words that show or hide the script panel are not used by the
// AI tests; the panel has nothing to record.
void GUI_ShowScriptPanel(bool) {}
