// The mouse cursor "cursor/c_01.tga" of the interface texture folder: a
// white arrow with a dark outline on a transparent background.
#include "tools/datagen/datagen.h"
#include "tools/datagen/image.h"

void GenerateCursor(std::vector<GeneratedFile>& out) {
  Image img(32, 32);
  // The arrow: a triangle with its tip at the top-left corner, and a stem.
  auto inside = [](int x, int y) {
    if (y < 22 && x <= y * 2 / 3 + 1 && x >= 0) return true;
    return x >= 5 && x <= 8 && y >= 16 && y < 28 && x - 5 <= (y - 16) / 2 + 1;
  };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (inside(x, y)) {
        bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
        if (edge)
          img.Set(x, y, 16, 16, 24, 255);
        else
          img.Set(x, y, 255, 255, 255, 255);
      }
    }
  out.push_back({"data/texture/interface/cursor/c_01.tga", EncodeTga(img)});
}
