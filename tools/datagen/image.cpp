/*
 * Turns an Image into the bytes of an uncompressed TGA; both public encoders call one routine and
 * differ only in whether it stores alpha.
 */
#include "tools/datagen/image.h"

namespace {

// Uncompressed true colour, rows bottom-up; with alpha 32 bits per pixel and
// 8 attribute bits, without 24 bits.
std::string Encode(const Image& img, bool alpha) {
  std::string s(18, '\0');
  s[2] = 2;
  // Sizes go low byte first: width 300 becomes 44, 1.
  s[12] = static_cast<char>(img.width & 0xFF);
  s[13] = static_cast<char>(img.width >> 8);
  s[14] = static_cast<char>(img.height & 0xFF);
  s[15] = static_cast<char>(img.height >> 8);
  s[16] = alpha ? 32 : 24;
  s[17] = alpha ? 8 : 0;
  s.reserve(18 + img.rgba.size());
  for (int y = img.height - 1; y >= 0; --y)
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.At(x, y);
      // TGA keeps a pixel as blue, green, red, so the RGBA bytes are reordered.
      s.push_back(static_cast<char>(p[2]));
      s.push_back(static_cast<char>(p[1]));
      s.push_back(static_cast<char>(p[0]));
      if (alpha) s.push_back(static_cast<char>(p[3]));
    }
  return s;
}

}  // namespace

std::string EncodeTga(const Image& img) { return Encode(img, true); }

std::string EncodeOpaqueTga(const Image& img) { return Encode(img, false); }
