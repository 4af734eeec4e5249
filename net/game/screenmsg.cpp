// One screen message for the chat area, alone in its file (see netglobals.cpp).
#include <cstdarg>
#include <cstdio>

#include "net/game/gameservices.h"
#include "net/game/netmsg.h"

void ScreenMsg(const char* format, ...) {
  static char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  GUI_ChatMessage(static_cast<unsigned long>(g_nScreenMsgColor), text, nullptr);
}

