// The pictures of the map chooser and the server list: a picture per arena
// ("<stem>.TGA", what the chooser looks for), the stand-in for a map without
// one, the frame over each picture, the chosen map's cursor and the selected
// row's bar.
#include <algorithm>
#include <string>

#include "tools/datagen/datagen.h"
#include "tools/datagen/image.h"

namespace {

void Add(std::vector<GeneratedFile>& out, const std::string& name, const Image& img) {
  out.push_back({"data/texture/interface/menu/" + name, EncodeTga(img)});
}

// A top view of an arena: a ground colour with a grid of lighter lines and
// a ring of walls; `seed` varies the colours and the inner blocks.
Image ArenaPicture(int seed, int r, int g, int b) {
  Image img(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      bool grid = x % 16 == 0 || y % 16 == 0;
      bool wall = x < 6 || y < 6 || x > 121 || y > 121;
      bool block = ((x / 24 + y / 24 + seed) % 3 == 0) && x % 24 > 6 && y % 24 > 6;
      int k = wall ? 60 : block ? 35 : grid ? 20 : 0;
      img.Set(x, y, static_cast<std::uint8_t>(std::min(255, r + k)), static_cast<std::uint8_t>(std::min(255, g + k)),
              static_cast<std::uint8_t>(std::min(255, b + k)), 255);
    }
  return img;
}

// An outline of the given width and colour on a clear picture.
Image Outline(int w, int h, int width, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x < width || y < width || x >= w - width || y >= h - width) img.Set(x, y, r, g, b, a);
  return img;
}

}  // namespace

void GenerateLanArt(std::vector<GeneratedFile>& out) {
  Add(out, "foundry.TGA", ArenaPicture(0, 90, 60, 40));
  Add(out, "canyon.TGA", ArenaPicture(1, 120, 90, 50));
  Add(out, "maplogo.tga", ArenaPicture(2, 50, 60, 80));
  Add(out, "mapbox.tga", Outline(64, 64, 3, 150, 176, 214, 255));
  Add(out, "mapcursor1.tga", Outline(64, 64, 4, 255, 189, 30, 255));
  Image line(64, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 64; ++x) line.Set(x, y, 255, 255, 255, 255);
  Add(out, "menuline01.tga", line);
}
