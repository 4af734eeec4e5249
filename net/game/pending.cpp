// Minimal versions of the GUI library's exports that this library calls
// but that are not built yet (the chat area and the HUD's event lines).
// They are weak: the GUI's own definitions take their place once it has
// them. The chat line goes to the game's log, so it is not lost.
#include <cstring>

#include "Engine/log/tolvlog.h"
#include "net/game/gameservices.h"

#define NET_PENDING __attribute__((weak, visibility("default")))

NET_PENDING void GUI_ChatMessage(unsigned long argb, char* text, char* sender) {
  // The text is data: it is passed as an argument, never as the format.
  TolvLog.WriteLog("chat : %08lx %s%s%s\r\n", argb, sender ? sender : "", sender ? " : " : "", text ? text : "");
}
NET_PENDING void GUI_EventMessage1(char*, unsigned long, unsigned long) {}
NET_PENDING void GUI_EventMessage4(char*, unsigned long, unsigned long) {}
NET_PENDING void GUI_EventMessage5(char*, unsigned long, unsigned long) {}
// The client's character ports are not built yet: no port drives a
// character, so the client's rules find none.
struct CHARACTER;
NET_PENDING CHARACTER* Client_GetCharacter(int) { return nullptr; }
