// What the scene draws besides the arenas (the characters' shadow and the
// say mark), and a small mission that puts a player's robot into the
// Foundry.
#include <algorithm>
#include <cmath>

#include "tools/datagen/arena.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/image.h"

namespace {

// The shadow multiplies what lies under it: white outside, a soft dark disc
// in the middle.
Image ShadowTexture() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float d = std::hypot(x - 31.5f, y - 31.5f) / 31.5f;
      float dark = std::clamp(1.2f - 1.2f * d, 0.0f, 0.6f);
      auto v = static_cast<std::uint8_t>(255 * (1 - dark));
      img.Set(x, y, v, v, v, 255);
    }
  return img;
}

// A speech bubble: a rounded white body with a dark outline and a tail,
// three dots inside, see-through around it.
Image SayMark() {
  Image img(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float dx = (x - 15.5f) / 14.0f, dy = (y - 12.5f) / 10.0f;
      float r = dx * dx + dy * dy;
      bool tail = y >= 20 && y < 30 && x >= 8 && x < 8 + (30 - y);
      if (r <= 1.0f || tail) {
        bool edge = r > 0.75f && !tail;
        bool dot = y >= 11 && y < 14 && (x % 7 >= 2 && x % 7 < 5) && x > 7 && x < 25;
        std::uint8_t v = edge || dot ? 40 : 250;
        img.Set(x, y, v, v, v, 255);
      }
    }
  return img;
}

// The robot of the player in the Foundry: at the fifth start point, by the
// north wall, under the player's control; then the scene is shown.
const char kArenaMission[] =
    "// The player's robot in the Foundry.\n"
    "NAME arena_drive\n"
    "TYPE objective\n"
    "DESC \"Drive a robot in the Foundry\"\n"
    "START setup\n"
    "\n"
    "STATE setup ENTER load_map(\"foundry.gnd\") load_chr(\"player\", \"HAWK\", 1)\n"
    "    move_obj_to_startpoint(\"player\", 4) set_control(\"player\") activate_scene()\n"
    "    debugmsg(\"arena ready\")\n"
    "  LEAVE\n"
    "  UPDATE\n";

}  // namespace

void GenerateSceneFiles(std::vector<GeneratedFile>& out) {
  out.push_back({"data/texture/effect/SHADOWM.TGA", EncodeOpaqueTga(ShadowTexture())});
  out.push_back({"data/texture/effect/menu/saymark.TGA", EncodeTga(SayMark())});
  out.push_back({"data/script/mission/arena_drive.txt", kArenaMission});
}
