// Minimal versions of what the event library calls before it exists:
//  - services of the game program, the GUI library and the network library
//    that are not built yet.
// Each says on the script console (or, for the console itself, in the game's
// log) that it stands in. The services are weak and visible, so the real
// definition in the program or in a library loaded before this one takes
// their place; the work that builds the real one deletes its entry here.
#include <cstdarg>
#include <cstdio>

#include "Engine/log/tolvlog.h"
#include "event/builtins.h"
#include "event/compiler.h"
#include "event/fsm.h"
#include "event/message.h"
#include "event/services.h"

#define EVT_PENDING __attribute__((weak, visibility("default")))

// ---- GUI library: the script console and its panel. The GUI library has
// the real ones, which take the place of these wherever it is loaded; these
// remain for the programs that link the library's core without the GUI
// (tests, benchmarks), where the lines go to the game's log.
EVT_PENDING void GUI_ScriptMessage(const char* format, ...) {
  static int line = 0;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  TolvLog.WriteLog("[pending] console : %4d:%s\r\n", line++, text);
}
EVT_PENDING void GUI_ShowScriptPanel(bool show) {
  EventMessage("[pending] GUI_ShowScriptPanel %d: no GUI library", show ? 1 : 0);
}

// ---- GUI library: chat lines (the AI's "say"); in the game the GUI
// library's own takes the place of this one.
EVT_PENDING void GUI_ChatMessage(unsigned long argb, char* text, char* sender) {
  TolvLog.WriteLog("[pending] chat %08lx <%s> %s\r\n", argb, sender ? sender : "", text ? text : "");
}

// ---- GUI library: the HUD's timer text and the briefing's objective lines;
// in the game the GUI library's own take the place of these.
EVT_PENDING void GUI_TimerMessage(int kind, int seconds) {
  TolvLog.WriteLog("[pending] GUI_TimerMessage %d %d\r\n", kind, seconds);
}
EVT_PENDING void GUI_NextString(char* text, unsigned long colour) {
  TolvLog.WriteLog("[pending] GUI_NextString '%s' %08lx\r\n", text ? text : "", colour);
}

// ---- Network library: the status overlay lines of the AI machines (the
// network library's own wherever it is loaded), and joining a LAN game.
EVT_PENDING int DebugMsg(const char*, ...) { return 0; }

EVT_PENDING bool NET_bLocalGame = false;
EVT_PENDING DWORD server_guid = 0;
EVT_PENDING int NET_Release() { return 0; }
EVT_PENDING int NET_Init(bool server, char* address, bool localGame, bool enableGLMaker) {
  EventMessage("[pending] NET_Init %d '%s' %d %d: no network library", server ? 1 : 0, address ? address : "",
               localGame ? 1 : 0, enableGLMaker ? 1 : 0);
  return 0;
}
