#include "platform/system/stringtable.h"

#include <cstring>

namespace plat {

int LoadStringA(const CDynLib& module, unsigned id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  auto* table = static_cast<const STRINGTABLE_ENTRY*>(module.Symbol(QUARN_STRINGTABLE_SYMBOL));
  if (!table) return 0;
  // A table is bounded by its end mark; a damaged one stops at 65536 entries.
  for (int i = 0; i < 65536 && table[i].text; ++i) {
    if (table[i].id != id) continue;
    std::size_t n = std::strlen(table[i].text);
    if (n > static_cast<std::size_t>(size - 1)) n = static_cast<std::size_t>(size - 1);
    std::memcpy(buffer, table[i].text, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
  }
  return 0;
}

}  // namespace plat
