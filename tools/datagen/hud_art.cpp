// The match overlays' own pictures ("texture/interface/menu/"): the radar's
// disc and its turning overlay, the overheat threshold arrow, the team mark
// over a robot's head, the score table's row highlight and the chat
// overlay's message box. Drawn white or in the menus' amber where the game
// tints them.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/datagen.h"
#include "tools/datagen/image.h"

namespace {

void Put(Image& img, int x, int y, int r, int g, int b, int a) {
  img.Set(x, y, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
          static_cast<std::uint8_t>(a));
}

void Add(std::vector<GeneratedFile>& out, const std::string& name, const Image& img) {
  out.push_back({"data/texture/interface/menu/" + name, EncodeTga(img)});
}

// The radar background: a dark translucent disc with a light rim and two
// range rings (the game tints it amber).
Image RadarDisc() {
  const int n = 128;
  Image img(n, n);
  const float c = (n - 1) / 2.0f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float d = std::hypot(x - c, y - c) / c;
      if (d > 1.0f) continue;
      if (d > 0.95f)
        Put(img, x, y, 255, 255, 255, 230);
      else if (std::fabs(d - 0.5f) < 0.012f || std::fabs(d - 0.8f) < 0.012f)
        Put(img, x, y, 255, 255, 255, 120);
      else
        Put(img, x, y, 40, 40, 40, 110);
    }
  return img;
}

// The overlay: cross hairs and a forward wedge, so its turning shows.
Image RadarOverlay() {
  const int n = 128;
  Image img(n, n);
  const float c = (n - 1) / 2.0f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = x - c, dy = y - c, d = std::hypot(dx, dy) / c;
      if (d > 0.94f) continue;
      if (std::fabs(dx) < 0.8f || std::fabs(dy) < 0.8f) Put(img, x, y, 255, 255, 255, 150);
      // The view wedge: 30 degrees either side of straight up.
      if (dy < 0 && std::fabs(dx) < -dy * 0.577f && d < 0.9f) Put(img, x, y, 255, 255, 255, 45);
    }
  return img;
}

// A small arrow pointing right, to sit at the bar's left edge.
Image Arrow() {
  Image img(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float half = (15 - x) * 0.5f;
      if (std::fabs(y - 7.5f) <= half * 0.6f) Put(img, x, y, 255, 189, 30, 255);
    }
  return img;
}

// A white diamond with a dark edge (tinted with the team colour).
Image HeadMark() {
  Image img(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float d = std::fabs(x - 15.5f) + std::fabs(y - 15.5f);
      if (d < 12) Put(img, x, y, 255, 255, 255, 255);
      else if (d < 15) Put(img, x, y, 40, 40, 40, 255);
    }
  return img;
}

// A translucent amber bar behind the local player's score row.
Image RowBox() {
  Image img(128, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 128; ++x) {
      const bool edge = y == 0 || y == 15 || x == 0 || x == 127;
      Put(img, x, y, 255, 189, 30, edge ? 200 : 70);
    }
  return img;
}

// The single-player message box behind the chat lines.
Image MessageBox() {
  Image img(128, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) {
      const bool edge = y < 2 || y > 61 || x < 2 || x > 125;
      if (edge)
        Put(img, x, y, 150, 176, 214, 220);
      else
        Put(img, x, y, 16, 22, 40, 170);
    }
  return img;
}

}  // namespace

void GenerateHudArt(std::vector<GeneratedFile>& out) {
  Add(out, "radar01.tga", RadarDisc());
  Add(out, "radar02.tga", RadarOverlay());
  Add(out, "overheat_arrow.tga", Arrow());
  Add(out, "headmark.tga", HeadMark());
  Add(out, "score_box.tga", RowBox());
  Add(out, "message_box.tga", MessageBox());
}
