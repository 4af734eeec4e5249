#include "tools/datagen/image.h"

std::string EncodeOpaqueTga(const Image& img) {
  std::string s(18, '\0');
  s[2] = 2;  // uncompressed true colour
  s[12] = static_cast<char>(img.width & 0xFF);
  s[13] = static_cast<char>(img.width >> 8);
  s[14] = static_cast<char>(img.height & 0xFF);
  s[15] = static_cast<char>(img.height >> 8);
  s[16] = 24;
  s[17] = 0;  // no attribute bits, origin bottom-left
  s.reserve(18 + img.rgba.size() / 4 * 3);
  for (int y = img.height - 1; y >= 0; --y)
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.At(x, y);
      s.push_back(static_cast<char>(p[2]));
      s.push_back(static_cast<char>(p[1]));
      s.push_back(static_cast<char>(p[0]));
    }
  return s;
}

std::string EncodeTga(const Image& img) {
  std::string s(18, '\0');
  s[2] = 2;  // uncompressed true colour
  s[12] = static_cast<char>(img.width & 0xFF);
  s[13] = static_cast<char>(img.width >> 8);
  s[14] = static_cast<char>(img.height & 0xFF);
  s[15] = static_cast<char>(img.height >> 8);
  s[16] = 32;
  s[17] = 8;  // 8 attribute (alpha) bits, origin bottom-left
  s.reserve(18 + img.rgba.size());
  for (int y = img.height - 1; y >= 0; --y)
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.At(x, y);
      s.push_back(static_cast<char>(p[2]));
      s.push_back(static_cast<char>(p[1]));
      s.push_back(static_cast<char>(p[0]));
      s.push_back(static_cast<char>(p[3]));
    }
  return s;
}
