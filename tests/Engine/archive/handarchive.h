// Archives written byte by byte, for fuzz targets that start from a valid
// file: the header with its slot table, and node records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace handarchive {

inline void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
}

// One record: its size, then id, parent, image offset and size, a word the
// reader passes over, flags, the name, an empty description and a zero word.
inline void AppendRecord(std::string& out, std::uint32_t id, std::uint32_t parent, std::uint32_t image,
                         std::uint32_t imageSize, std::uint32_t spare, std::uint32_t flags, const char* name) {
  std::string body;
  Put32(body, id);
  Put32(body, parent);
  Put32(body, image);
  Put32(body, imageSize);
  Put32(body, spare);
  Put32(body, flags);
  body += name;
  body.append(2, '\0');
  Put32(body, 0);
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out += body;
}

// The header of version 1: slot 0 empty, then the record offsets of ids 1,
// 2, ... in `slots`, then the size of the block that follows.
inline std::string Header(const std::vector<std::uint32_t>& slots, std::uint32_t blockSize) {
  const auto count = static_cast<std::uint32_t>(slots.size() + 1);
  std::string a;
  Put32(a, 0x00791214);
  a.append("DVA", 4);
  Put32(a, 4);
  Put32(a, 1);
  Put32(a, 4 * count + 4);
  Put32(a, count);
  Put32(a, 0xFFFFFFFF);
  for (std::uint32_t slot : slots) Put32(a, slot);
  Put32(a, blockSize);
  return a;
}

}  // namespace handarchive
