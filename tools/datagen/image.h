// A 32-bit RGBA image the data generator draws into, and its TGA writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top first, 4 bytes per pixel R, G, B, A

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  std::uint8_t* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  void Set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = At(x, y);
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  }
};

// An uncompressed true-colour TGA (type 2), 32 bits with 8 alpha bits, rows
// stored bottom-up, no footer (the engine then makes 5 automatic mipmaps).
std::string EncodeTga(const Image& img);
// The same without the alpha channel (24 bits per pixel), for opaque
// pictures: the engine treats a texture with alpha as see-through, and a
// model's polygon whose first texture has alpha is drawn with the
// transparent ones, sorted and without writing depth.
std::string EncodeOpaqueTga(const Image& img);
