// Minimal versions of the GUI exports of wip_mission_deps.h, weak so the
// GUI library's own take their place: each writes its call to the game's
// log.
#include "Engine/log/tolvlog.h"
#include "event/wip_mission_deps.h"

#define EVT_WIP __attribute__((weak, visibility("default")))

EVT_WIP void GUI_TimerMessage(int kind, int seconds) {
  TolvLog.WriteLog("[wip] GUI_TimerMessage %d %d\r\n", kind, seconds);
}
EVT_WIP void GUI_ChatMessage(unsigned long argb, char* text, char* sender) {
  TolvLog.WriteLog("[wip] GUI_ChatMessage %08lx '%s' '%s'\r\n", argb, text ? text : "", sender ? sender : "");
}
EVT_WIP void GUI_NextString(char* text, unsigned long colour) {
  TolvLog.WriteLog("[wip] GUI_NextString '%s' %08lx\r\n", text ? text : "", colour);
}
