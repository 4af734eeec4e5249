/*
 * Turns version texts into unsigned numbers that stop at the 32-bit limit instead of wrapping
 * round.
 */
#include "patch/version.h"

#include <cstdlib>

std::uint32_t LocalVersionNumber(const std::string& text) {
  if (text.empty()) return 0;
  std::string copy;
  for (std::size_t i = 0; i + 1 < text.size() && i < 1023; ++i) {
    char c = text[i];
    if (!((c >= '0' && c <= '9') || c == '.')) break;
    copy.push_back(c);
  }
  // The 0.1 lifts a product that lands just below a whole number, such as 11019.9999, so that
  // truncation still gives 11020.
  double v = std::strtod(copy.c_str(), nullptr) * 10000.0 + 0.1;
  if (!(v > 0)) return 0;
  return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v);
}

std::uint32_t FolderVersionNumber(const std::string& name) {
  std::uint64_t v = 0;
  for (char c : name) {
    if (c < '0' || c > '9') break;
    v = v * 10 + static_cast<unsigned>(c - '0');
    if (v > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  }
  return static_cast<std::uint32_t>(v);
}
