// Screenshots for reviewers: writes a picture as an 8-bit RGB PNG file.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace testpng {

// PNG stores its integers most significant byte first, so the shifts run 24, 16, 8, 0: a width of
// 258 goes out as 00 00 01 02.
inline void PutBig32(std::string& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>(v >> s & 0xFF));
}

// The length counts the data alone, while the CRC covers type and data together, hence the joined
// body. type must have at least four characters, since exactly four are read.
inline void Chunk(std::string& out, const char* type, const std::string& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutBig32(out, static_cast<std::uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// pixel(x, y) gives 0x..RRGGBB; the top byte is ignored. True when the file
// was written whole.
template <class Pixel>
bool WriteRgb(int width, int height, Pixel pixel, const std::string& path) {
  std::string raw;
  // A row takes one filter byte plus three bytes per pixel: 2 x 2 pixels need 2 * (2 * 3 + 1) =
  // 14.
  raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = pixel(x, y);
      raw.push_back(static_cast<char>(p >> 16 & 0xFF));
      raw.push_back(static_cast<char>(p >> 8 & 0xFF));
      raw.push_back(static_cast<char>(p & 0xFF));
    }
  }
  // size goes in as the room available and comes back as the bytes used, so packed is cut to it
  // afterwards.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  if (compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
               static_cast<uLong>(raw.size())) != Z_OK)
    return false;
  packed.resize(size);
  std::string header;
  PutBig32(header, static_cast<std::uint32_t>(width));
  PutBig32(header, static_cast<std::uint32_t>(height));
  // The explicit length keeps the zero bytes, which would otherwise end the string early.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
  std::string png("\x89PNG\r\n\x1a\n", 8);
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // The file is closed even after a short write, and a failed close also counts as failure.
  return std::fclose(f) == 0 && ok;
}

}  // namespace testpng
