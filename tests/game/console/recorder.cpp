// Recording versions of the script console's message, the screen messages
// and the network library's console helpers; in the test program they take
// the place of the script console and the minimal network versions.
#include <cstdarg>
#include <cstdio>

#include "game/console/processcommand.h"
#include "tests/game/console/consoletest.h"

namespace consoletest {

std::vector<std::string>& Replies() {
  static std::vector<std::string> lines;
  return lines;
}
std::vector<std::string>& ScreenLines() {
  static std::vector<std::string> lines;
  return lines;
}
std::vector<std::string>& NetCalls() {
  static std::vector<std::string> calls;
  return calls;
}
void Clear() {
  Replies().clear();
  ScreenLines().clear();
  NetCalls().clear();
}
std::vector<std::string> Exec(const std::string& line) {
  Replies().clear();
  ProcessCommand(line.c_str(), 1);
  return Replies();
}

}  // namespace consoletest

namespace {
std::string Format(const char* format, va_list args) {
  char text[2048];
  std::vsnprintf(text, sizeof text, format, args);
  return text;
}
}  // namespace

void GUI_ScriptMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  consoletest::Replies().push_back(Format(format, args));
  va_end(args);
}
// Defined beside GUI_ScriptMessage in the screens, so defined here as well.
void GUI_ShowScriptPanel(bool) {}

void ScreenMsg(const char* format, ...) {
  va_list args;
  va_start(args, format);
  consoletest::ScreenLines().push_back(Format(format, args));
  va_end(args);
}
void NET_DebugOne() { consoletest::NetCalls().push_back("NET_DebugOne"); }
void NET_DebugTwo() { consoletest::NetCalls().push_back("NET_DebugTwo"); }
void SetNetServerLossRate(int percent) { consoletest::NetCalls().push_back("server loss " + std::to_string(percent)); }
void SetNetClientLossRate(int percent) { consoletest::NetCalls().push_back("client loss " + std::to_string(percent)); }
void Server_AddBot(int slot) { consoletest::NetCalls().push_back("Server_AddBot " + std::to_string(slot)); }
void Server_RemoveBot(int slot) { consoletest::NetCalls().push_back("Server_RemoveBot " + std::to_string(slot)); }
