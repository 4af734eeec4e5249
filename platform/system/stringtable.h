// String tables of resource modules, read by number as the game's message
// loader expects. A resource module exports its table under the name
// QUARN_STRINGTABLE_SYMBOL: entries in any order, ended by {0, nullptr}.
#pragma once
#include "platform/system/dynlib.h"

namespace plat {

struct STRINGTABLE_ENTRY {
  unsigned id;
  const char* text;
};

#define QUARN_STRINGTABLE_SYMBOL "QuarnStringTable"

// Copies the text of that id into buffer, cut to size - 1 bytes and
// NUL-terminated; returns the bytes copied without the NUL. 0 when the module
// is not loaded, has no table, has no such text, or the buffer is unusable.
int LoadStringA(const CDynLib& module, unsigned id, char* buffer, int size);

}  // namespace plat
