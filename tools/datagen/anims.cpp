// "tolv.2DT": 1100 numbered 2D animations over a small set of generated
// frame textures in the effect texture folder. The numbers the game uses
// for a purpose get a fitting picture (plain quad, caret, crosshair, glow,
// explosion, decal hole, beam, gauge bars, interference); every other
// number is a tinted glow that grows and fades.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Engine/anim2d/animfile.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/image.h"

namespace {

// Direct3D blend factors.
constexpr std::uint32_t kZero = 1, kOne = 2, kSrcAlpha = 5, kInvSrcAlpha = 6;
// Numbers above 1000 hold the hit sparks.
constexpr int kAnimationCount = 1100;

std::uint32_t Hash(std::uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352d;
  v ^= v >> 15;
  v *= 0x846ca68b;
  v ^= v >> 16;
  return v;
}

struct Rgb {
  std::uint8_t r, g, b;
};

Image Solid(int size, Rgb c) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) img.Set(x, y, c.r, c.g, c.b, 255);
  return img;
}

// Radial falloff: alpha = f(distance from the centre as 0..1).
template <class F>
Image Radial(int size, Rgb c, F f) {
  Image img(size, size);
  float h = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f - h) / h, dy = (y + 0.5f - h) / h;
      float a = std::clamp(f(std::sqrt(dx * dx + dy * dy), x, y), 0.0f, 1.0f);
      img.Set(x, y, c.r, c.g, c.b, static_cast<std::uint8_t>(std::lround(a * 255)));
    }
  return img;
}

Image Glow(Rgb c) {
  return Radial(64, c, [](float d, int, int) { return std::exp(-d * d * 5.0f) * (d < 1 ? 1.0f : 0.0f); });
}

Image Ring(Rgb c, float radius, float width) {
  return Radial(64, c, [=](float d, int, int) { return 1.0f - std::fabs(d - radius) / width; });
}

Image Explosion(int step) {
  Rgb c{255, static_cast<std::uint8_t>(200 - step * 40), static_cast<std::uint8_t>(80 - step * 20)};
  float r = 0.3f + 0.2f * step;
  return Radial(64, c, [=](float d, int x, int y) {
    float noise = (Hash(static_cast<std::uint32_t>(x * 64 + y + step * 4096)) & 255) / 255.0f;
    return (1.0f - d / (r + 0.3f)) * (0.7f + 0.3f * noise) * (1.0f - 0.2f * step);
  });
}

Image Hole() {
  return Radial(32, Rgb{20, 18, 16}, [](float d, int, int) { return d < 0.5f ? 0.9f : (1.0f - d) * 1.8f; });
}

Image Crosshair() {
  Image img(64, 64);
  for (int i = 0; i < 64; ++i)
    for (int w = 30; w < 34; ++w) {
      if (i > 24 && i < 40) continue;
      img.Set(i, w, 120, 255, 120, 255);
      img.Set(w, i, 120, 255, 120, 255);
    }
  return img;
}

Image Beam() {
  Image img(16, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 16; ++x) {
      float d = std::fabs(x + 0.5f - 8) / 8;
      img.Set(x, y, 255, 80, 60, static_cast<std::uint8_t>(std::lround((1 - d * d) * 255)));
    }
  return img;
}

Image Noise() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      auto v = static_cast<std::uint8_t>(Hash(static_cast<std::uint32_t>(y * 64 + x)) & 255);
      img.Set(x, y, v, v, v, 200);
    }
  return img;
}

const Rgb kTints[] = {{255, 255, 255}, {255, 200, 80}, {120, 180, 255}, {255, 90, 70}, {130, 255, 140}};

ANIMFILE_FRAME Frame(const char* tex, std::uint16_t dur, std::uint32_t src, std::uint32_t dst, float alpha, float w,
                     float h) {
  ANIMFILE_FRAME f;
  f.texture = tex;
  f.duration = dur;
  f.srcBlend = src;
  f.dstBlend = dst;
  f.alpha = alpha;
  f.width = w;
  f.height = h;
  return f;
}

ANIMFILE_ANIM Still(const char* tex, std::uint32_t src, std::uint32_t dst, float w, float h) {
  return ANIMFILE_ANIM{0, {Frame(tex, 1, src, dst, 1.0f, w, h)}};
}

}  // namespace

void GenerateAnimations(std::vector<GeneratedFile>& out) {
  const std::string folder = "data/texture/effect/";
  auto add = [&](const char* name, const Image& img) { out.push_back({folder + name, EncodeTga(img)}); };
  add("anim2d/white.tga", Solid(16, {255, 255, 255}));
  add("anim2d/glow0.tga", Glow(kTints[0]));
  add("anim2d/glow1.tga", Glow(kTints[1]));
  add("anim2d/glow2.tga", Glow(kTints[2]));
  add("anim2d/glow3.tga", Glow(kTints[3]));
  add("anim2d/glow4.tga", Glow(kTints[4]));
  add("anim2d/ring.tga", Ring({255, 255, 255}, 0.8f, 0.15f));
  add("anim2d/lock.tga", Ring({255, 80, 60}, 0.7f, 0.1f));
  add("anim2d/cross.tga", Crosshair());
  add("anim2d/hole.tga", Hole());
  add("anim2d/beam.tga", Beam());
  add("anim2d/noise.tga", Noise());
  add("anim2d/spark.tga", Glow({255, 240, 180}));
  add("anim2d/damage.tga", Solid(16, {255, 40, 20}));
  add("anim2d/bar_red.tga", Solid(16, {255, 70, 50}));
  add("anim2d/bar_blue.tga", Solid(16, {80, 160, 255}));
  for (int i = 0; i < 4; ++i) {
    std::string n = "anim2d/explode" + std::to_string(i) + ".tga";
    add(n.c_str(), Explosion(i));
  }

  std::vector<ANIMFILE_ANIM> anims(kAnimationCount);
  static const char* glows[] = {"anim2d/glow0.tga", "anim2d/glow1.tga", "anim2d/glow2.tga", "anim2d/glow3.tga",
                                "anim2d/glow4.tga"};
  for (int n = 0; n < kAnimationCount; ++n) {
    // A tinted glow that grows and fades over 9 frames, interpolated.
    const char* g = glows[n % 5];
    anims[n] =
        ANIMFILE_ANIM{1,
                      {Frame(g, 3, kSrcAlpha, kOne, 1.0f, 1.0f, 1.0f), Frame(g, 3, kSrcAlpha, kOne, 0.6f, 1.5f, 1.5f),
                       Frame(g, 3, kSrcAlpha, kOne, 0.0f, 2.0f, 2.0f)}};
  }
  // Plain quad: HUD fills, dots and crosshair pieces, sized by the caller.
  anims[0] = Still("anim2d/white.tga", kSrcAlpha, kInvSrcAlpha, 0.01f, 0.01f);
  // Text caret: on for 8 frames, off for 8.
  anims[4] = ANIMFILE_ANIM{0,
                           {Frame("anim2d/white.tga", 8, kSrcAlpha, kInvSrcAlpha, 1.0f, 0.002f, 0.03f),
                            Frame("anim2d/white.tga", 8, kSrcAlpha, kInvSrcAlpha, 0.0f, 0.002f, 0.03f)}};
  anims[53] = Still("anim2d/cross.tga", kSrcAlpha, kInvSrcAlpha, 0.04f, 0.053f);
  anims[54] = ANIMFILE_ANIM{1,
                            {Frame("anim2d/glow1.tga", 6, kSrcAlpha, kOne, 1.0f, 1.0f, 1.0f),
                             Frame("anim2d/glow1.tga", 6, kSrcAlpha, kOne, 0.6f, 0.8f, 0.8f)}};
  anims[59] = ANIMFILE_ANIM{1,
                            {Frame("anim2d/explode0.tga", 2, kSrcAlpha, kOne, 1.0f, 4.0f, 4.0f),
                             Frame("anim2d/explode1.tga", 2, kSrcAlpha, kOne, 0.9f, 6.0f, 6.0f),
                             Frame("anim2d/explode2.tga", 3, kSrcAlpha, kOne, 0.6f, 8.0f, 8.0f),
                             Frame("anim2d/explode3.tga", 3, kSrcAlpha, kOne, 0.0f, 9.0f, 9.0f)}};
  // Booster flame: a short orange flicker at the nozzle, looped by its user.
  anims[57] = ANIMFILE_ANIM{1,
                            {Frame("anim2d/glow1.tga", 2, kSrcAlpha, kOne, 1.0f, 0.8f, 1.2f),
                             Frame("anim2d/glow1.tga", 2, kSrcAlpha, kOne, 0.7f, 0.6f, 1.6f),
                             Frame("anim2d/glow1.tga", 2, kSrcAlpha, kOne, 1.0f, 0.8f, 1.2f)}};
  // Trail particle: one frame per frame of its life, so its frame count and
  // its length agree (a trail's particles live as long as either).
  {
    ANIMFILE_ANIM trail{1, {}};
    for (int i = 0; i < 8; ++i)
      trail.frames.push_back(Frame("anim2d/glow0.tga", 1, kSrcAlpha, kOne, 0.8f * (1 - i / 7.0f), 0.6f + 0.6f * i / 7,
                                   0.6f + 0.6f * i / 7));
    anims[64] = trail;
  }
  // Flame particle: a small hot core that swells, reddens and fades over 12
  // frames, the flamethrower's particle life.
  anims[121] = ANIMFILE_ANIM{1,
                             {Frame("anim2d/glow0.tga", 2, kSrcAlpha, kOne, 1.0f, 0.5f, 0.5f),
                              Frame("anim2d/glow1.tga", 4, kSrcAlpha, kOne, 0.9f, 1.2f, 1.2f),
                              Frame("anim2d/glow3.tga", 4, kSrcAlpha, kOne, 0.5f, 2.2f, 2.2f),
                              Frame("anim2d/glow3.tga", 2, kSrcAlpha, kOne, 0.0f, 3.0f, 3.0f)}};
  // Spark of a wreck: a bright white flash that swells and fades.
  anims[95] = ANIMFILE_ANIM{1,
                            {Frame("anim2d/glow0.tga", 2, kSrcAlpha, kOne, 1.0f, 1.5f, 1.5f),
                             Frame("anim2d/glow1.tga", 3, kSrcAlpha, kOne, 0.8f, 2.5f, 2.5f),
                             Frame("anim2d/glow1.tga", 3, kSrcAlpha, kOne, 0.0f, 3.0f, 3.0f)}};
  // Hit spark: a small, quick burst.
  anims[1094] = ANIMFILE_ANIM{1,
                              {Frame("anim2d/spark.tga", 2, kSrcAlpha, kOne, 1.0f, 0.8f, 0.8f),
                               Frame("anim2d/spark.tga", 2, kSrcAlpha, kOne, 0.0f, 1.4f, 1.4f)}};
  anims[65] = Still("anim2d/lock.tga", kSrcAlpha, kOne, 0.06f, 0.08f);
  anims[74] = Still("anim2d/cross.tga", kSrcAlpha, kInvSrcAlpha, 0.03f, 0.04f);
  for (int n : {76, 197, 220}) anims[n] = Still("anim2d/hole.tga", kSrcAlpha, kInvSrcAlpha, 1.0f, 1.0f);
  anims[79] = Still("anim2d/beam.tga", kSrcAlpha, kOne, 0.5f, 1.0f);
  anims[101] = Still("anim2d/damage.tga", kSrcAlpha, kInvSrcAlpha, 1.0f, 1.0f);
  anims[101].frames[0].alpha = 0.3f;
  anims[199] = Still("anim2d/bar_red.tga", kSrcAlpha, kInvSrcAlpha, 0.007f, 0.741f);
  anims[201] = Still("anim2d/white.tga", kSrcAlpha, kInvSrcAlpha, 0.007f, 0.741f);
  anims[202] = Still("anim2d/bar_blue.tga", kSrcAlpha, kInvSrcAlpha, 0.007f, 0.741f);
  anims[226] = ANIMFILE_ANIM{0,
                             {Frame("anim2d/noise.tga", 2, kSrcAlpha, kInvSrcAlpha, 0.8f, 1.0f, 1.0f),
                              Frame("anim2d/noise.tga", 2, kSrcAlpha, kInvSrcAlpha, 0.5f, 1.0f, 1.0f)}};
  (void)kZero;
  out.push_back({"data/tolv.2DT", WriteAnimFile(anims)});
}
