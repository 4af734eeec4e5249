// Helpers the mission and AI built-ins share.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "event/builtins.h"
#include "event/ai/aiservices.h"
#include "event/services.h"

CHARACTER* FindCharacterByNameSafe(const char* name) {
  if (!name) return nullptr;
  return FindCharacterByName(const_cast<char*>(name));
}

DWORD GetActionMask(const char* name) {
  struct ACTION {
    const char* name;
    DWORD mask;
  };
  static const ACTION actions[] = {
      {"none", 0},
      {"stop", 0x10000000},
      {"left", 0x1},
      {"right", 0x2},
      {"front", 0x4},
      {"back", 0x8},
      {"leftfront", 0x10000001},
      {"rightfront", 0x10000002},
      {"leftback", 0x10000004},
      {"rightback", 0x10000008},
      {"dash_left", 0x10},
      {"dash_right", 0x20},
      {"dash_front", 0x40},
      {"dash_back", 0x80},
      {"dash_leftfront", 0x10000010},
      {"dash_rightfront", 0x10000020},
      {"dash_leftback", 0x10000040},
      {"dash_rightback", 0x10000080},
      {"turn_left", 0x100},
      {"turn_right", 0x200},
      {"turn_up", 0x400},
      {"turn_down", 0x800},
      {"jump", 0x1000},
      {"die_explosion", 0x1000000},
      {"reset", 0x2000000},
      {"damage", 0x4000000},
  };
  // Null and unknown names both give 0, the same mask as "none", so callers cannot tell these
  // cases apart.
  if (!name) return 0;
  for (const ACTION& a : actions) {
    if (strcasecmp(a.name, name) == 0) return a.mask;
  }
  return 0;
}

DWORD GetChatColor(int team) {
  if (team == 1) return 0xFFFFD58D;
  if (team == 2) return 0xFFFFAFB7;
  return 0xFFFFFFFF;
}

void GetBoundingBoxCentre(CHARACTER* character, float* x, float* y, float* z) {
  SAICharacterInfo info;
  // On failure the three outputs keep their old values, so a caller must set them beforehand.
  if (!GetAICharacterInfo(character, &info)) return;
  *x = info.afCentre[0];
  *y = info.afCentre[1];
  *z = info.afCentre[2];
}

char* ExpandKeyReferences(const char* text) {
  // The buffer is shared by all calls: the next call overwrites the result, and the caller must
  // not free it.
  static char buffer[256];
  constexpr std::size_t kLast = sizeof buffer - 1;
  std::size_t out = 0;
  auto put = [&](const char* s, std::size_t n) {
    // Cuts the piece to the room left, which keeps the last byte for the terminator; at most 255
    // characters come out.
    n = std::min(n, kLast - out);
    std::memcpy(buffer + out, s, n);
    out += n;
  };
  const char* p = text ? text : "";
  while (*p && out < kLast) {
    if (*p != '\\') {
      put(p++, 1);
      continue;
    }
    // The backslash itself is dropped. Before anything but a key reference, the next character is
    // copied unchanged, so two backslashes give one, and a lone one at the end gives nothing.
    ++p;
    if (strncasecmp(p, "key[", 4) == 0) {
      const char* item = p + 4;
      const char* end = std::strchr(item, ']');
      // Without a closing bracket the rest of the text is the name. In "key[fire] now" the length
      // is 4 and copying resumes at the space.
      std::size_t length = end ? static_cast<std::size_t>(end - item) : std::strlen(item);
      std::string name(item, length);
      if (const char* key = GetControlKeyName(name.c_str())) put(key, std::strlen(key));
      p = end ? end + 1 : item + length;
    } else if (*p) {
      put(p++, 1);
    }
  }
  buffer[out] = '\0';
  return buffer;
}
