// Minimal versions of what the event library calls before it exists:
//  - the AI built-in set and script types and the AI machines behind the console
//    words "ai", "ai_reset" and "ai_get_target";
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

namespace {

// A script type that is only the plain state machine, named by its TYPE
// word: scripts of the type compile and run their states; what the type
// adds comes with its own work.
template <const char* Name>
class TPendingScriptType : public CEventFSM {
 public:
  TPendingScriptType() : CEventFSM(Name) {}
};

constexpr char kDefault[] = "default";
constexpr char kJakoLanding[] = "ai_jakolanding";
constexpr char kJakoFlying[] = "ai_jakoflying";

}  // namespace

// ---- The AI set: only its script types, as plain state machines; its
// built-ins are not registered yet.
void RegisterAITypes() {
  RegisterBuiltinClass<TPendingScriptType<kDefault>>(EVT_FLAG_SCRIPT_TYPE);
  RegisterBuiltinClass<TPendingScriptType<kJakoLanding>>(EVT_FLAG_SCRIPT_TYPE);
  RegisterBuiltinClass<TPendingScriptType<kJakoFlying>>(EVT_FLAG_SCRIPT_TYPE);
}
void RegisterAIBuiltins() {}

// ---- AI machines: attach, replace or stop a character's AI script;
// restart it; its current target.
void AttachAIScript(const char* character, const char* script) {
  EventMessage("[pending] AttachAIScript '%s' '%s': no AI machines yet", character ? character : "",
               script ? script : "");
}
void ResetAIScript(char* character) {
  EventMessage("[pending] ResetAIScript '%s': no AI machines yet", character ? character : "");
}
const char* GetAIScriptTargetName(void*) { return nullptr; }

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

// ---- Network library: joining a LAN game.
EVT_PENDING bool NET_bLocalGame = false;
EVT_PENDING DWORD server_guid = 0;
EVT_PENDING int NET_Release() { return 0; }
EVT_PENDING int NET_Init(bool server, char* address, bool localGame, bool enableGLMaker) {
  EventMessage("[pending] NET_Init %d '%s' %d %d: no network library", server ? 1 : 0, address ? address : "",
               localGame ? 1 : 0, enableGLMaker ? 1 : 0);
  return 0;
}
