// A chat line of the local player to the server, alone in its file (see
// netglobals.cpp).
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings_access.h"
#include "platform/system/clock.h"

void Client_RequestTextMsg(char* text) {
  if (CC_Message* port = Client_GetClientMsg(-1)) port->Write_TextMsg(text);
}

