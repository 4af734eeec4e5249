// Little-endian writers into a byte string: the counterpart of CMemReader,
// used by the writers of the engine's data files (fonts, 2D animations).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

inline void MemPut8(std::string& s, std::uint8_t v) { s.push_back(static_cast<char>(v)); }

inline void MemPut16(std::string& s, std::uint16_t v) {
  MemPut8(s, v & 0xFF);
  MemPut8(s, static_cast<std::uint8_t>(v >> 8));
}

inline void MemPut32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) MemPut8(s, (v >> (8 * i)) & 0xFF);
}

inline void MemPutFloat(std::string& s, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  MemPut32(s, u);
}
