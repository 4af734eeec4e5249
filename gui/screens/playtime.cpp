#include "gui/screens/playtime.h"

#include <cstdio>

const char* FormatPlayTime(std::uint32_t seconds) {
  // Room for ten digits of hours and the rest.
  static char text[32];
  std::snprintf(text, sizeof text, "%2u:%2u:%2u", seconds / 3600, seconds / 60 % 60, seconds % 60);
  for (char* c = text; *c; ++c)
    if (*c == ' ') *c = '0';
  return text;
}

const char* FormatPlayTimeMs(std::uint32_t milliseconds) { return FormatPlayTime(milliseconds / 1000); }
