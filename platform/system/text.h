// Small text helpers: names the game compares without regard to ASCII case,
// and copies of texts kept in fields the owner frees with delete[].
#pragma once
#include <cstring>
#include <string_view>

namespace plat {

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// A copy of the text, its terminating zero included, that the caller frees
// with delete[]; null for null.
inline char* CopyText(const char* text) {
  if (!text) return nullptr;
  std::size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

}  // namespace plat
