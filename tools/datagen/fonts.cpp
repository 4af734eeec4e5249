// Bitmap fonts rasterised with FreeType from DejaVu Sans. Glyph cells are
// 48 pixels high on the 800 x 600 reference screen at scale 1 (0.08 of the
// screen height), so the engine's default text scale of 0.25 gives text
// 0.02 of the screen high, the line pitch of the loading screen.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <map>

#include "Engine/text/fontfile.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/image.h"

namespace {

constexpr int kCell = 48;
constexpr int kPageWidth = 512;
// The same gap is kept at the page's left and top border, since packing starts at kGap.
constexpr int kGap = 2;  // empty texels between glyph boxes against filter bleed

struct FontRecipe {
  const char* file;     // archive name of the font file
  const char* texture;  // page name prefix inside the interface texture folder
  const char* ttf;
  std::string chars;
  int blur;  // radius of the glow, 0 for a plain font
};

// The box is the glyph's whole cell, advance wide and kCell high, plus the glow margin on each
// side; it is not the tight ink rectangle.
struct RenderedGlyph {
  unsigned char code;
  int boxW, boxH;
  std::vector<float> alpha;  // boxW * boxH coverage 0..1
};

// Needs r > 0, because r also sets sigma, which is divided by. With r = 4 sigma is 2 and the
// kernel has 9 weights, the outermost exp(-2) = 0.135 before normalising.
std::vector<float> Blur(const std::vector<float>& src, int w, int h, int r) {
  // A separable Gaussian with sigma r / 2.
  std::vector<float> k(2 * r + 1);
  float sigma = r / 2.0f, sum = 0;
  for (int i = -r; i <= r; ++i) sum += k[i + r] = std::exp(-(i * i) / (2 * sigma * sigma));
  for (float& v : k) v /= sum;
  std::vector<float> tmp(src.size(), 0), dst(src.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float v = 0;
      for (int i = -r; i <= r; ++i) {
        int xx = x + i;
        // Samples outside the box count as zero and the weights are not rescaled, so the glow
        // fades towards the border.
        if (xx >= 0 && xx < w) v += k[i + r] * src[y * w + xx];
      }
      tmp[y * w + x] = v;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float v = 0;
      for (int i = -r; i <= r; ++i) {
        int yy = y + i;
        if (yy >= 0 && yy < h) v += k[i + r] * tmp[yy * w + x];
      }
      // The gain strengthens the thinned-out glow: 0.3 becomes 0.54, while 0.6 would give 1.08 and
      // is clamped, which keeps the later conversion to a byte in range.
      dst[y * w + x] = std::min(1.0f, v * 1.8f);
    }
  return dst;
}

// Never returns less than 16; 100 gives 128 and 512 stays 512.
int NextPow2(int v) {
  int p = 16;
  while (p < v) p *= 2;
  return p;
}

// Renders every glyph first, then collects kerning, then packs pages. The page textures are
// appended to out before the font file that names them; when the face cannot be opened, nothing is
// appended for this font.
bool MakeFont(FT_Library lib, const FontRecipe& recipe, std::uint8_t shift, std::vector<GeneratedFile>& out,
              std::string* error) {
  FT_Face face;
  if (FT_New_Face(lib, recipe.ttf, 0, &face) != 0) {
    *error = std::string("cannot open ") + recipe.ttf;
    return false;
  }
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  int asc = os2 ? os2->usWinAscent : face->ascender;
  int desc = os2 ? os2->usWinDescent : -face->descender;
  // Chosen so that ascent plus descent fills exactly kCell pixels. With 2000 units per em, ascent
  // 1800 and descent 600, em is 48 * 2000 / 2400 = 40 and the baseline lies 36 pixels below the
  // cell's top.
  double em = static_cast<double>(kCell) * face->units_per_EM / (asc + desc);
  // FreeType takes sizes in 1/64 point; at 72 dpi a point is one pixel, so em stays a pixel size.
  FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(em * 64)), 0, 72, 72);
  int ascent = static_cast<int>(std::lround(asc * em / face->units_per_EM));

  std::vector<RenderedGlyph> glyphs;
  std::map<unsigned char, FT_UInt> index;
  for (char ch : recipe.chars) {
    unsigned char c = static_cast<unsigned char>(ch);
    FT_UInt gi = FT_Get_Char_Index(face, c);
    // A glyph that fails to load is left out of both the index and the font. A character the face
    // lacks has index 0 and gets the face's missing-glyph picture instead.
    if (FT_Load_Glyph(face, gi, FT_LOAD_RENDER) != 0) continue;
    index[c] = gi;
    // The slot is overwritten by the next FT_Load_Glyph, so the coverage has to be copied out
    // within this pass.
    FT_GlyphSlot s = face->glyph;
    // Rounds 26.6 fixed point to whole pixels: 1000 / 64 = 15.6 gives 16.
    int adv = static_cast<int>((s->advance.x + 32) >> 6);
    RenderedGlyph g{c, adv + 2 * recipe.blur, kCell + 2 * recipe.blur, {}};
    g.alpha.assign(static_cast<std::size_t>(g.boxW) * g.boxH, 0.0f);
    const FT_Bitmap& bm = s->bitmap;
    for (unsigned y = 0; y < bm.rows; ++y)
      for (unsigned x = 0; x < bm.width; ++x) {
        int px = recipe.blur + s->bitmap_left + static_cast<int>(x);
        // bitmap_top counts upwards from the baseline while rows count down: ascent 38 and
        // bitmap_top 30 put the first ink row at 8, plus the blur margin.
        int py = recipe.blur + ascent - s->bitmap_top + static_cast<int>(y);
        // Ink reaching past the advance box, such as an overhang, is cut off.
        if (px < 0 || py < 0 || px >= g.boxW || py >= g.boxH) continue;
        g.alpha[static_cast<std::size_t>(py) * g.boxW + px] = bm.buffer[y * bm.pitch + x] / 255.0f;
      }
    if (recipe.blur > 0) g.alpha = Blur(g.alpha, g.boxW, g.boxH, recipe.blur);
    glyphs.push_back(std::move(g));
  }

  // Kerning pairs of the face become the file's spacing entries, grouped
  // by value.
  std::map<unsigned char, std::map<int, std::string>> kerning;
  // Runs after all glyphs are loaded, since it needs the full index, and before the face is
  // released.
  if (FT_HAS_KERNING(face)) {
    for (auto& [a, ga] : index)
      for (auto& [b, gb] : index) {
        FT_Vector k;
        if (a == ' ' || b == ' ' || FT_Get_Kerning(face, ga, gb, FT_KERNING_DEFAULT, &k) != 0) continue;
        // Pairs that round to zero pixels are dropped; -70 / 64 = -1.09 is kept as -1.
        int px = static_cast<int>(std::lround(k.x / 64.0));
        if (px != 0) kerning[a][px].push_back(static_cast<char>(b));
      }
  }
  FT_Done_Face(face);

  // Pack the boxes into pages of 512 texels width, row by row.
  FONTFILE file;
  file.version = 1;
  file.defaultSpacing = 0.0f;
  std::size_t next = 0;
  int page = 0;
  while (next < glyphs.size()) {
    int boxH = glyphs[next].boxH;
    // Relies on all boxes of one font having the same height: 510 / 50 = 10 rows for a plain font,
    // 510 / 58 = 8 with a blur of 4.
    int rowsPerPage = (kPageWidth - kGap) / (boxH + kGap);
    struct Placed {
      std::size_t glyph;
      int x, y;
    };
    std::vector<Placed> placed;
    int x = kGap, y = kGap, rows = 1;
    while (next < glyphs.size()) {
      const RenderedGlyph& g = glyphs[next];
      if (x + g.boxW + kGap > kPageWidth) {
        // next has not moved yet, so this glyph becomes the first of the following page.
        if (rows == rowsPerPage) break;
        x = kGap;
        y += boxH + kGap;
        ++rows;
      }
      placed.push_back({next, x, y});
      x += g.boxW + kGap;
      ++next;
    }
    // The height covers only the rows used, so a last page may be shorter than the others.
    Image img(kPageWidth, NextPow2(y + boxH + kGap));
    FONTFILE_GROUP group;
    group.texture = std::string("font/") + recipe.texture + "_" + std::to_string(page) + ".tga";
    for (const Placed& p : placed) {
      const RenderedGlyph& g = glyphs[p.glyph];
      for (int gy = 0; gy < g.boxH; ++gy)
        for (int gx = 0; gx < g.boxW; ++gx) {
          auto a = static_cast<std::uint8_t>(std::lround(g.alpha[static_cast<std::size_t>(gy) * g.boxW + gx] * 255));
          img.Set(p.x + gx, p.y + gy, 255, 255, 255, a);
        }
      FONTFILE_GLYPH fg;
      fg.code = g.code;
      fg.x = p.x;
      fg.y = p.y;
      fg.width = g.boxW;
      fg.height = g.boxH;
      // The fractions include the glow margin: 48 / 600 = 0.08 for a plain font, 56 / 600 = 0.093
      // with a blur of 4.
      fg.screenWidth = static_cast<float>(g.boxW) / kRefScreenX;
      fg.screenHeight = static_cast<float>(g.boxH) / kRefScreenY;
      // Each entry lists the characters that may follow this glyph at one kerning value; -1 pixel
      // is stored as -1 / 800 = -0.00125.
      auto k = kerning.find(g.code);
      if (k != kerning.end())
        for (auto& [px, chars] : k->second) fg.spacing.push_back({chars, static_cast<float>(px) / kRefScreenX});
      group.glyphs.push_back(std::move(fg));
    }
    out.push_back({std::string("data/texture/interface/") + group.texture, EncodeTga(img)});
    file.groups.push_back(std::move(group));
    ++page;
  }
  out.push_back({std::string("data/") + recipe.file, WriteFontFile(file, shift)});
  return true;
}

std::string Printable() {
  std::string s;
  for (int c = 32; c < 127; ++c) s.push_back(static_cast<char>(c));
  return s;
}

}  // namespace

bool GenerateFonts(std::vector<GeneratedFile>& out, std::uint8_t textShift, std::string* error) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) {
    *error = "FreeType does not start";
    return false;
  }
  const char* sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const char* bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  const FontRecipe recipes[] = {
      {"gfont_normal.dat", "gfont_normal", sans, Printable(), 0},
      {"gfont_blur.dat", "gfont_blur", sans, Printable(), 4},
      // Text height is measured on the glyph 'A', so every font has the capitals.
      {"gfont_digit.dat", "gfont_digit", bold, "0123456789+-.,:/% ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0},
  };
  bool ok = true;
  // Stops at the first failure, with the files of the fonts already finished left in out; the
  // library is released either way.
  for (const FontRecipe& s : recipes)
    if (!MakeFont(lib, s, textShift, out, error)) {
      ok = false;
      break;
    }
  FT_Done_FreeType(lib);
  return ok;
}
