// Text a game object owns as a plain C string (its getters hand out the
// pointer itself).
#pragma once

#include <cstring>

// Puts a copy of `text` (nullptr for none) into `slot`, freeing what was
// there. The copy is made before the old text is freed: the new text may be it.
inline void ReplaceOwnedText(char*& slot, const char* text) {
  char* copy = nullptr;
  if (text) {
    std::size_t n = std::strlen(text);
    copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
  }
  delete[] slot;
  slot = copy;
}
