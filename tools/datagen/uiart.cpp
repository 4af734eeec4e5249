// The pictures of the menus and overlays ("texture/interface/menu/"), drawn
// in one palette: deep navy backgrounds, steel-blue panels with a light
// edge, amber accents. Every picture the UI script names is made here.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>

#include "tools/datagen/datagen.h"
#include "tools/datagen/image.h"

namespace {

// Draws each interface picture in memory and appends it, encoded as TGA, to the caller's file
// list. GenerateInterfaceArt drives the work: it builds a picture from the small painters
// (gradient, frame, triangle, disc) and passes it to Add, which prefixes the menu folder. The
// painters set pixels outright and blend nothing, so call order decides what shows: outlines and
// marks must come after the body they lie on. Rectangles are half-open, with x1 and y1 just
// outside. The only shared state is the constant palette.
struct Rgba {
  // Signed ints let Mix subtract a larger channel from a smaller one without wrapping.
  int r, g, b, a;
};

// The palette.
constexpr Rgba kNavy{16, 22, 40, 255};
constexpr Rgba kDeep{26, 36, 62, 255};
constexpr Rgba kSteel{44, 64, 100, 255};
constexpr Rgba kSteelLight{74, 104, 150, 255};
constexpr Rgba kEdge{150, 176, 214, 255};
constexpr Rgba kAmber{255, 189, 30, 255};
constexpr Rgba kAmberDim{178, 124, 20, 255};
constexpr Rgba kCream{255, 230, 167, 255};

// Interpolates all four channels, alpha included; t = 0 gives a and t = 1 gives b. Mix(kSteel,
// kNavy, 0.3f) has red 44 - 28 * 0.3 = 35.6, rounded to 36.
Rgba Mix(Rgba a, Rgba b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Channels must already lie in 0..255, since the casts wrap instead of clamping; Mix keeps that
// range when both its inputs do.
void Put(Image& img, int x, int y, Rgba c) {
  img.Set(x, y, static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b),
          static_cast<std::uint8_t>(c.a));
}

// A vertical gradient over the rectangle.
void FillGradient(Image& img, int x0, int y0, int x1, int y1, Rgba top, Rgba bottom) {
  for (int y = y0; y < y1; ++y) {
    // Dividing by the height less one makes the last row exactly the bottom colour: four rows get
    // t = 0, 1/3, 2/3 and 1. A single row would divide zero by zero, so it takes the top colour.
    Rgba c = Mix(top, bottom, y1 - y0 > 1 ? static_cast<float>(y - y0) / static_cast<float>(y1 - y0 - 1) : 0.0f);
    for (int x = x0; x < x1; ++x) Put(img, x, y, c);
  }
}

// The border grows inwards from the rectangle's edges and leaves the interior as it was.
void Frame(Image& img, int x0, int y0, int x1, int y1, int width, Rgba c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (x < x0 + width || x >= x1 - width || y < y0 + width || y >= y1 - width) Put(img, x, y, c);
}

// A panel: gradient body, a light outer edge and a dark inner line.
Image Panel(int w, int h, Rgba top, Rgba bottom, Rgba edge) {
  Image img(w, h);
  FillGradient(img, 0, 0, w, h, top, bottom);
  Frame(img, 0, 0, w, h, 2, edge);
  // Starts at 2 because the outer edge takes two pixels; the visible body therefore begins three
  // pixels in.
  Frame(img, 2, 2, w - 2, h - 2, 1, kNavy);
  return img;
}

// A filled triangle pointing in a direction (0 up, 1 down, 2 left, 3 right).
void Triangle(Image& img, int dir, Rgba c) {
  int w = img.width, h = img.height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Sampling at pixel centres keeps the shape symmetric on even sizes.
      float u = (x + 0.5f) / w, v = (y + 0.5f) / h;  // 0..1
      float along = 0, across = 0;
      // "along" grows towards the tip and "across" runs over the width, so one test serves all
      // directions. Rows count downwards, hence 1 - v for up.
      switch (dir) {
        case 0: along = 1 - v, across = u; break;
        case 1: along = v, across = u; break;
        case 2: along = 1 - u, across = v; break;
        default: along = u, across = v; break;
      }
      // Tip at along = 0.78, base at along = 0.22.
      if (along < 0.22f || along > 0.78f) continue;
      // The half-width falls linearly from 0.34 at the base to 0 at the tip; halfway, at along =
      // 0.5, it is 0.17.
      float half = (0.78f - along) / 0.56f * 0.34f;
      if (std::fabs(across - 0.5f) <= half) Put(img, x, y, c);
    }
}

void Disc(Image& img, float cx, float cy, float r, Rgba c) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // The centre is in edge coordinates, so 16 is the exact middle of a 32-pixel image.
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      if (dx * dx + dy * dy <= r * r) Put(img, x, y, c);
    }
}

void Add(std::vector<GeneratedFile>& out, const std::string& name, const Image& img) {
  out.push_back({"data/texture/interface/menu/" + name, EncodeTga(img)});
}

// The menu backdrop: one deep colour (a gradient bands in 16-bit textures)
// with a faint grid and an amber horizon.
Image Backdrop() {
  Image img(256, 256);
  FillGradient(img, 0, 0, 256, 256, kDeep, kDeep);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      if (x % 32 == 0 || y % 32 == 0) Put(img, x, y, Mix(kDeep, kSteel, 0.45f));
    }
  // Row 180 is pure dim amber; rows 179 and 181 are a third of the way to navy, row 178 two
  // thirds.
  for (int y = 178; y < 182; ++y)
    for (int x = 0; x < 256; ++x) Put(img, x, y, Mix(kAmberDim, kNavy, std::fabs(y - 180) / 3.0f));
  return img;
}

// The game's mark: a ring with a crossbar, in amber.
Image Logo() {
  Image img(256, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) {
      // Dividing dx by 2.2 stretches the ring into an ellipse reaching about 114 pixels sideways
      // but 52 vertically.
      float dx = (x - 128) / 2.2f, dy = static_cast<float>(y - 64);
      float d = std::sqrt(dx * dx + dy * dy);
      // Cream at the inner rim, amber at the outer.
      if (d > 40 && d < 52) Put(img, x, y, Mix(kAmber, kCream, (52 - d) / 12));
      if (std::abs(y - 64) < 5 && x > 20 && x < 236) Put(img, x, y, kAmber);
    }
  return img;
}

void Button(std::vector<GeneratedFile>& out, const std::string& base, int w, int h) {
  Add(out, base + "_n.tga", Panel(w, h, kSteel, kDeep, kSteelLight));
  Add(out, base + "_h.tga", Panel(w, h, kSteelLight, kSteel, kAmber));
  Add(out, base + "_p.tga", Panel(w, h, kDeep, kSteel, kAmberDim));
}

void Arrows(std::vector<GeneratedFile>& out) {
  // The order must match Triangle's direction numbers, as the index is passed straight to it.
  const char* names[4] = {"up", "down", "left", "right"};
  for (int d = 0; d < 4; ++d) {
    struct State {
      const char* suffix;
      Rgba body, edge, mark;
    } states[3] = {{"_n.tga", kSteel, kSteelLight, kCream}, {"_h.tga", kSteelLight, kAmber, kAmber},
                   {"_p.tga", kDeep, kAmberDim, kAmberDim}};
    for (const State& s : states) {
      Image img = Panel(32, 32, s.body, Mix(s.body, kNavy, 0.5f), s.edge);
      Triangle(img, d, s.mark);
      Add(out, std::string("arrow_") + names[d] + s.suffix, img);
    }
  }
}

// Seven robot class icons: a shape per class inside a ring.
Image ClassIcon(int k) {
  Image img(32, 32);
  // The smaller disc covers the larger one's middle, leaving a two-pixel ring.
  Disc(img, 16, 16, 15, kEdge);
  Disc(img, 16, 16, 13, kSteel);
  Rgba c = Mix(kAmber, kCream, k / 7.0f);
  // Draws k + 1 dots evenly round a circle: two for k = 1, eight for k = 7. Eight still fit
  // without overlapping, their centres about 5.4 apart against a diameter of 5.
  for (int i = 0; i <= k; ++i) {
    float a = 6.2831853f * i / (k + 1);
    Disc(img, 16 + 7 * std::cos(a), 16 + 7 * std::sin(a), 2.5f, c);
  }
  return img;
}

// Six item icons: a coloured disc each.
Image ItemIcon(int k) {
  static const Rgba colours[6] = {{255, 90, 60, 255}, {255, 230, 90, 255}, {120, 200, 255, 255},
                                  {255, 120, 90, 255}, {90, 170, 255, 255}, {120, 255, 200, 255}};
  Image img(32, 32);
  Disc(img, 16, 16, 14, kNavy);
  // k is not checked and must be 0 to 5.
  Disc(img, 16, 16, 11, colours[k]);
  return img;
}

}  // namespace

void GenerateInterfaceArt(std::vector<GeneratedFile>& out) {
  Add(out, "menuback.tga", Backdrop());
  Add(out, "loadback.tga", Backdrop());
  Add(out, "logo.tga", Logo());
  {
    Image bar(256, 32);
    FillGradient(bar, 0, 0, 256, 32, Mix(kSteel, kNavy, 0.3f), kNavy);
    for (int x = 0; x < 256; ++x) Put(bar, x, 31, kAmberDim);
    Add(out, "title_bar.tga", bar);
  }
  Add(out, "panel.tga", Panel(128, 128, Mix(kSteel, kNavy, 0.35f), kNavy, kEdge));
  Add(out, "mbox1.tga", Panel(256, 128, Mix(kSteel, kNavy, 0.25f), kNavy, kAmber));
  {
    Image dim(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) Put(dim, x, y, {0, 0, 8, 150});
    Add(out, "dim.tga", dim);
  }
  Button(out, "button", 128, 32);
  Button(out, "key", 128, 32);
  Button(out, "missionbox", 64, 64);
  Arrows(out);
  Add(out, "edit_back.tga", Panel(128, 32, kNavy, kDeep, kSteelLight));
  Add(out, "list_back.tga", Panel(128, 128, Mix(kNavy, kDeep, 0.5f), kNavy, kSteel));
  {
    Image track(128, 16);
    FillGradient(track, 0, 6, 128, 10, kNavy, kSteel);
    // Covers rows 5 to 10, one more on each side than the gradient; the remaining rows stay
    // undrawn.
    Frame(track, 0, 5, 128, 11, 1, kSteelLight);
    Add(out, "slider_track.tga", track);
    Image thumb = Panel(16, 32, kAmber, kAmberDim, kCream);
    Add(out, "slider_thumb.tga", thumb);
  }
  Add(out, "mapframe.tga", Panel(64, 64, kDeep, kNavy, kSteelLight));
  Add(out, "nameplate.tga", Panel(128, 16, kSteel, kDeep, kSteelLight));
  {
    Image open(32, 32), com(32, 32), closed(32, 32);
    Disc(open, 16, 16, 10, kSteelLight);
    Disc(com, 16, 16, 10, kAmber);
    Disc(closed, 16, 16, 10, {90, 30, 30, 255});
    Add(out, "slot_open.tga", open);
    Add(out, "slot_com.tga", com);
    Add(out, "slot_closed.tga", closed);
    Image team(32, 32);
    Disc(team, 16, 16, 12, {255, 255, 255, 255});  // tinted by the script
    Add(out, "roomteam.tga", team);
    Image ready(32, 32);
    for (int i = 0; i < 32; ++i) {
      // A tick: the short stroke falls from row 16 to 21, then the long one climbs from 22 to 10.
      // With two pixels of thickness either way it stays within rows 8 to 24.
      int y = i < 12 ? 16 + i / 2 : 22 - (i - 12) * 2 / 3;
      for (int t = -2; t <= 2; ++t) Put(ready, i, y + t, {110, 230, 90, 255});
    }
    Add(out, "ready.tga", ready);
    Image random(32, 32);
    Disc(random, 16, 16, 13, kSteel);
    Disc(random, 11, 11, 3, kCream), Disc(random, 21, 21, 3, kCream), Disc(random, 16, 16, 3, kCream);
    Add(out, "icon_random_s.tga", random);
  }
  for (int k = 1; k <= 7; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "classicon%02d.tga", k);
    Add(out, name, ClassIcon(k));
  }
  // File names count from 1 but the colour table from 0, hence k - 1; ClassIcon takes its number
  // unshifted.
  for (int k = 1; k <= 6; ++k) Add(out, "itemicon" + std::to_string(k) + ".tga", ItemIcon(k - 1));
  {
    Image frame = Panel(128, 16, kNavy, kNavy, kSteelLight);
    Add(out, "gauge_frame.tga", frame);
    Image gauge(128, 16);
    // Rows 3 to 12 match the opening inside the gauge frame's three-pixel border, so changing
    // either height or border means changing both.
    FillGradient(gauge, 2, 3, 126, 13, kCream, kAmber);
    Add(out, "gauge.tga", gauge);
    Image hud(256, 64);
    FillGradient(hud, 0, 8, 256, 64, {20, 30, 52, 200}, {10, 14, 24, 230});
    for (int x = 0; x < 256; ++x) Put(hud, x, 8, kAmberDim);
    Add(out, "hud_frame.tga", hud);
  }
}
