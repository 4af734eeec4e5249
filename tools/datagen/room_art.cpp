// The pictures of the game room and the multiplayer loading screen
// ("texture/interface/menu/"): the "RANDOM" stand-in of the robot preview
// and one large robot picture per robot of the loading screen, each a
// simple robot silhouette in its own tint on a dark field.
#include <cmath>
#include <string>

#include "tools/datagen/datagen.h"
#include "tools/datagen/image.h"

namespace {

struct Tint {
  int r, g, b;
};

void Add(std::vector<GeneratedFile>& out, const std::string& name, const Image& img) {
  out.push_back({"data/texture/interface/menu/" + name, EncodeTga(img)});
}

bool InRect(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

// A standing robot: head, torso, two arms and two legs, lit from the left.
Image Robot(int w, int h, Tint t, int shape) {
  Image img(w, h);
  const int cx = w / 2;
  const int s = h / 16;  // one body unit
  const int shoulder = 3 + shape % 3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool head = InRect(x, y, cx - s, s, cx + s, 3 * s);
      const bool torso = InRect(x, y, cx - shoulder * s / 2, 3 * s, cx + shoulder * s / 2, 9 * s);
      const bool arms = InRect(x, y, cx - (shoulder + 3) * s / 2, 3 * s, cx - shoulder * s / 2, 8 * s) ||
                        InRect(x, y, cx + shoulder * s / 2, 3 * s, cx + (shoulder + 3) * s / 2, 8 * s);
      const bool legs =
          InRect(x, y, cx - 2 * s, 9 * s, cx - s / 2, 15 * s) || InRect(x, y, cx + s / 2, 9 * s, cx + 2 * s, 15 * s);
      if (head || torso || arms || legs) {
        const float light = 0.55f + 0.45f * static_cast<float>(w - x) / static_cast<float>(w);
        img.Set(x, y, static_cast<std::uint8_t>(t.r * light), static_cast<std::uint8_t>(t.g * light),
                static_cast<std::uint8_t>(t.b * light), 255);
      } else {
        img.Set(x, y, 16, 22, 40, 255);
      }
    }
  return img;
}

// "RANDOM": an amber ring with a question mark's dot and hook, transparent
// around it so the room's backdrop shows.
Image RandomMark(int size) {
  Image img(size, size);
  const float c = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = x + 0.5f - c, dy = y + 0.5f - c;
      const float d = std::sqrt(dx * dx + dy * dy);
      const bool ring = d > size * 0.40f && d < size * 0.46f;
      const float hx = x + 0.5f - c, hy = y + 0.5f - size * 0.38f;
      const float hd = std::sqrt(hx * hx + hy * hy);
      const bool hook = hd > size * 0.10f && hd < size * 0.15f && (hy < 0 || hx > 0);
      const bool stem = std::fabs(dx) < size * 0.025f && y > size * 0.50f && y < size * 0.62f;
      const bool dot = std::sqrt(dx * dx + (y + 0.5f - size * 0.72f) * (y + 0.5f - size * 0.72f)) < size * 0.04f;
      if (ring || hook || stem || dot) img.Set(x, y, 255, 189, 30, 255);
    }
  return img;
}

}  // namespace

void GenerateRoomArt(std::vector<GeneratedFile>& out) {
  Add(out, "crandom.tga", RandomMark(128));
  static const char* const kRobots[8] = {"griffon", "ares",   "behemoth", "mephisto",
                                         "phai",    "sphixs", "sigma",    "charon"};
  static const Tint kTints[8] = {{200, 170, 90}, {190, 70, 60},  {120, 130, 150}, {150, 60, 170},
                                 {70, 170, 200}, {220, 200, 70}, {90, 190, 110},  {110, 110, 210}};
  for (int i = 0; i < 8; ++i) Add(out, std::string("loading_") + kRobots[i] + ".tga", Robot(256, 256, kTints[i], i));
}
