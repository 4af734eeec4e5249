// Recording versions of the services the event library calls in the GUI
// library, the sound front-end and the network library; in a test they take
// the place of the minimal versions.
#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

#include "game/world/character.h"
#include "gui/framework/gui.h"
#include "tests/event/eventtest.h"

namespace evtest {

std::vector<std::string>& Console() {
  static std::vector<std::string> lines;
  return lines;
}

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

std::string ConsoleText() {
  std::string all;
  for (const auto& l : Console()) all += l + "\n";
  return all;
}

}  // namespace evtest

void GUI_ScriptMessage(const char* format, ...) {
  char text[8192];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  evtest::Console().push_back(text);
}

void GUI_ShowScriptPanel(bool show) { evtest::Calls().push_back(show ? "GUI_ShowScriptPanel 1" : "GUI_ShowScriptPanel 0"); }
bool GUI_NextDialog(const char* name) {
  evtest::Calls().push_back(std::string("GUI_NextDialog ") + (name ? name : "(null)"));
  return true;
}
// The rest of the GUI's dialog navigation, which the screens linked beside
// the event library call: defined here too, so the GUI's own navigation is
// not linked in beside the recording GUI_NextDialog.
bool GUI_PrevDialog(int n, bool reopen) {
  evtest::Calls().push_back("GUI_PrevDialog " + std::to_string(n) + (reopen ? " 1" : " 0"));
  return true;
}
bool GUI_PumpDialog() {
  evtest::Calls().push_back("GUI_PumpDialog");
  return true;
}
// The dialogs made and closed by id (the loading screen, the match's chat),
// recorded; a made dialog counts as shown until it is closed.
namespace {
std::set<std::string>& Created() {
  static std::set<std::string> ids;
  return ids;
}
}  // namespace
bool GUI_CreateDialog(const char* id) {
  evtest::Calls().push_back(std::string("GUI_CreateDialog ") + (id ? id : "(null)"));
  if (id) Created().insert(id);
  return id != nullptr;
}
bool GUI_DestroyDialog(const char* id) {
  evtest::Calls().push_back(std::string("GUI_DestroyDialog ") + (id ? id : "(null)"));
  if (id) Created().erase(id);
  return id != nullptr;
}
bool GUI_DestroyAllDialog() {
  Created().clear();
  return true;
}
bool GUI_IsDialogCreated(const char* id) { return id && Created().count(id) > 0; }
// One character exists: "Bob" (a record of its own, since the AI words
// set its AI flag).
CHARACTER* FindCharacterByName(char* name) {
  static CHARACTER bob;
  return std::string(name) == "Bob" || std::string(name) == "BOB" || std::string(name) == "bob" ? &bob : nullptr;
}
void StopBGM() { evtest::Calls().push_back("StopBGM"); }
void PlayMainBGM() { evtest::Calls().push_back("PlayMainBGM"); }
void PlayCharacterBGM() { evtest::Calls().push_back("PlayCharacterBGM"); }
void ProcessCommand(const char* line, int flag) {
  evtest::Calls().push_back(std::string("ProcessCommand ") + line + " " + std::to_string(flag));
}
int NET_Init(bool server, char* address, bool localGame, bool glMaker) {
  evtest::Calls().push_back(std::string("NET_Init ") + (server ? "1 " : "0 ") + address + (localGame ? " 1" : " 0") +
                            (glMaker ? " 1" : " 0"));
  return 1;
}
