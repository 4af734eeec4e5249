// Reading one setting of the table by name. Every name the library reads is
// registered by the settings; an unregistered one reads as the fallback.
#pragma once

#include "net/game/netsettings.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/scoretable.h"

inline int NetVarInt(const char* name, int fallback = 0) {
  int v = fallback;
  if (!NET_var.GetValue(name, &v)) return fallback;
  return v;
}

inline const char* NetVarText(const char* name) {
  char* v = nullptr;
  if (!NET_var.GetValue(name, &v) || !v) return "";
  return v;
}
