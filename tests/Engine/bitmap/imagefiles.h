// Writers of small BMP and TGA files for the reader and texture tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace imagefiles {

inline void Put16(std::string& s, std::uint32_t v) {
  s.push_back(char(v));
  s.push_back(char(v >> 8));
}
inline void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
}

// A 24-bit bottom-up BMP; texel(x, y) gives 0x00RRGGBB with y from the top.
template <typename F>
std::string Bmp(int w, int h, F texel) {
  int row = (w * 3 + 3) & ~3;
  std::string s = "BM";
  Put32(s, 54 + row * h);
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, w);
  Put32(s, h);
  Put16(s, 1);
  Put16(s, 24);
  Put32(s, 0);
  Put32(s, row * h);
  Put32(s, 2835), Put32(s, 2835), Put32(s, 0), Put32(s, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = texel(x, y);
      s.push_back(char(c)), s.push_back(char(c >> 8)), s.push_back(char(c >> 16));
    }
    s.append(row - w * 3, '\0');
  }
  return s;
}

// An uncompressed TGA (type 2), bottom-up; texel gives 0xAARRGGBB. With a
// comment, a TGA 2.0 extension area and footer carry it.
template <typename F>
std::string Tga(int w, int h, int bits, F texel, const char* comment = nullptr, int type = 2) {
  std::string s(18, '\0');
  s[2] = char(type);
  s[12] = char(w), s[13] = char(w >> 8), s[14] = char(h), s[15] = char(h >> 8);
  s[16] = char(bits);
  s[17] = char(bits == 32 ? 8 : 0);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = texel(x, y);
      s.push_back(char(c)), s.push_back(char(c >> 8)), s.push_back(char(c >> 16));
      if (bits == 32) s.push_back(char(c >> 24));
    }
  if (comment) {
    std::uint32_t ext = static_cast<std::uint32_t>(s.size());
    std::string area(495, '\0');
    area[0] = char(495 & 0xFF), area[1] = char(495 >> 8);
    area.replace(43, std::string(comment).size(), comment);
    s += area;
    Put32(s, ext);
    Put32(s, 0);
    s += "TRUEVISION-XFILE.";
    s.push_back('\0');
  }
  return s;
}

}  // namespace imagefiles
