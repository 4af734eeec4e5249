#include "Engine/text/gdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>


namespace {

// Font files of the Debian packages fonts-dejavu-core and fonts-nanum.
const char* const kLatinRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kLatinBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kLatinMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char* const kHangulRegular = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
const char* const kHangulBold = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";

// One FreeType library for the process. Faces open their files by path:
// FreeType maps a file rather than reading it, so a face costs only the pages
// its glyphs touch (the Hangul faces are several megabytes each).
class FontLibrary {
 public:
  // Made once and kept for the whole process (never destroyed), so fonts
  // that are freed during static destruction still find their library.
  static FontLibrary& Get() {
    static FontLibrary* lib = new FontLibrary;
    return *lib;
  }
  FT_Library library() const { return m_lib; }

 private:
  FontLibrary() {
    if (FT_Init_FreeType(&m_lib) != 0) m_lib = nullptr;
  }
  FT_Library m_lib = nullptr;
};

struct Glyph {
  int advance = 0;
  int left = 0, top = 0;  // bitmap offset from the pen position on the baseline
  int width = 0, height = 0;
  std::vector<std::uint8_t> bits;  // one byte per pixel, 0 or 1
};

struct Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

// Cell metrics of a face in font units: Windows ascent and descent when the
// face has an OS/2 table, else the hhea values.
void FaceCell(FT_Face f, int* ascent, int* descent, int* avgWidth) {
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    *ascent = os2->usWinAscent;
    *descent = os2->usWinDescent;
  } else {
    *ascent = f->ascender;
    *descent = -f->descender;
  }
  *avgWidth = (os2 && os2->xAvgCharWidth > 0) ? os2->xAvgCharWidth : f->units_per_EM / 2;
  if (*ascent + *descent <= 0) {
    *ascent = f->units_per_EM;
    *descent = 0;
  }
}

bool OpenFace(const char* path, Face* out) {
  FontLibrary& lib = FontLibrary::Get();
  if (!lib.library()) return false;
  return FT_New_Face(lib.library(), path, 0, &out->face) == 0;
}

}  // namespace

struct GDIFONT {
  bool stock = false;
  int refs = 0;  // CreateFontA handles out for a pooled font
  Face latin, hangul;
  int ascent = 0, descent = 0, aveWidth = 0, maxWidth = 0, weight = FW_NORMAL;
  BYTE charSet = 0, pitchAndFamily = 0;
  std::unordered_map<char32_t, Glyph> cache;

  const Glyph& GetGlyph(char32_t cp) {
    auto it = cache.find(cp);
    if (it != cache.end()) return it->second;
    Glyph g;
    FT_Face f = latin.face;
    FT_UInt index = f ? FT_Get_Char_Index(f, cp) : 0;
    if (index == 0 && hangul.face) {
      FT_UInt h = FT_Get_Char_Index(hangul.face, cp);
      if (h != 0 || !f) {
        f = hangul.face;
        index = h;
      }
    }
    if (f && FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
      FT_GlyphSlot s = f->glyph;
      g.advance = static_cast<int>((s->advance.x + 32) >> 6);
      const FT_Bitmap& bm = s->bitmap;
      g.left = s->bitmap_left;
      g.top = s->bitmap_top;
      g.width = static_cast<int>(bm.width);
      g.height = static_cast<int>(bm.rows);
      g.bits.assign(static_cast<std::size_t>(g.width) * g.height, 0);
      for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
          bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0 : row[x] >= 128;
          g.bits[static_cast<std::size_t>(y) * g.width + x] = on ? 1 : 0;
        }
      }
    }
    return cache.emplace(cp, std::move(g)).first->second;
  }
};

namespace {

// Sizes one face so that its cell is cellHeight pixels; xScale stretches it
// horizontally (1 keeps the face's aspect).
void SizeFace(FT_Face f, double cellHeight, double emHeight, double xScale) {
  int asc, desc, avg;
  FaceCell(f, &asc, &desc, &avg);
  double emY = emHeight > 0 ? emHeight : cellHeight * f->units_per_EM / (asc + desc);
  double emX = emY * xScale;
  FT_Set_Char_Size(f, static_cast<FT_F26Dot6>(std::lround(std::max(emX, 1.0) * 64)),
                   static_cast<FT_F26Dot6>(std::lround(std::max(emY, 1.0) * 64)), 72, 72);
}

HFONT MakeFont(int height, int width, int weight, DWORD charSet, DWORD pitchAndFamily, bool mono) {
  auto font = std::make_unique<GDIFONT>();
  bool bold = weight >= 600;
  if (!OpenFace(mono ? kLatinMono : (bold ? kLatinBold : kLatinRegular), &font->latin)) font->latin.face = nullptr;
  if (!OpenFace(bold ? kHangulBold : kHangulRegular, &font->hangul)) font->hangul.face = nullptr;
  FT_Face primary = font->latin.face ? font->latin.face : font->hangul.face;
  if (!primary) return nullptr;

  int asc, desc, avg;
  FaceCell(primary, &asc, &desc, &avg);
  double upem = primary->units_per_EM;
  double cell, em = 0;
  if (height > 0) {
    cell = height;
  } else if (height < 0) {
    em = -height;
    cell = em * (asc + desc) / upem;
  } else {
    cell = 16;
  }
  double emY = em > 0 ? em : cell * upem / (asc + desc);
  double xScale = 1.0;
  if (width > 0) xScale = width / (avg * emY / upem);

  font->ascent = static_cast<int>(std::lround(asc * emY / upem));
  font->descent = static_cast<int>(std::lround(cell)) - font->ascent;
  if (font->descent < 0) font->descent = 0;
  font->aveWidth = static_cast<int>(std::lround(avg * emY * xScale / upem));
  font->maxWidth = static_cast<int>(std::lround((primary->bbox.xMax - primary->bbox.xMin) * emY * xScale / upem));
  font->weight = weight > 0 ? weight : FW_NORMAL;
  font->charSet = static_cast<BYTE>(charSet);
  font->pitchAndFamily = static_cast<BYTE>(pitchAndFamily);

  if (font->latin.face) SizeFace(font->latin.face, cell, em, xScale);
  if (font->hangul.face) SizeFace(font->hangul.face, cell, em, xScale);
  return font.release();
}

// The stock fonts live as long as the process, like the library.
struct StockFonts {
  std::unordered_map<int, HFONT> fonts;
};

StockFonts& Stock() {
  static StockFonts* s = new StockFonts;
  return *s;
}

// Converts with one shared converter; a byte that does not convert becomes
// '?' and the conversion goes on after it.
class Cp949Converter {
 public:
  Cp949Converter() : m_cd(iconv_open("UTF-32LE", "CP949")) {}
  ~Cp949Converter() {
    if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
  }
  std::u32string Convert(const char* text, std::size_t length) {
    std::u32string out;
    if (m_cd == reinterpret_cast<iconv_t>(-1)) {
      for (std::size_t i = 0; i < length; ++i)
        out.push_back(static_cast<unsigned char>(text[i]) < 0x80 ? text[i] : U'?');
      return out;
    }
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text);
    std::size_t inLeft = length;
    while (inLeft > 0) {
      char32_t buf[256];
      char* o = reinterpret_cast<char*>(buf);
      std::size_t oLeft = sizeof buf;
      std::size_t r = iconv(m_cd, &in, &inLeft, &o, &oLeft);
      std::size_t produced = (sizeof buf - oLeft) / sizeof(char32_t);
      out.append(buf, produced);
      if (r == static_cast<std::size_t>(-1)) {
        if (errno == E2BIG) continue;
        // An invalid or cut-off sequence: one byte becomes '?'.
        out.push_back(U'?');
        ++in;
        --inLeft;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t m_cd;
};

}  // namespace

std::u32string Cp949ToUtf32(const char* text, int length) {
  static Cp949Converter conv;
  if (!text || length <= 0) return {};
  return conv.Convert(text, static_cast<std::size_t>(length));
}

namespace {

// Fonts made by CreateFontA, shared by their creation parameters. Opening a
// font maps and parses its font files, and the interface makes its labels'
// fonts whenever a dialog opens (a kill message opens one in a match), so
// the same fonts are made again and again. A font depends on nothing but
// its parameters, so every handle asked with the same ones gets the one
// font, its measurements and its rasterised glyphs. The last few fonts
// whose handles were all freed stay open for the next request.
class FontPool {
 public:
  static FontPool& Get() {
    static FontPool* pool = new FontPool;  // kept, like the library
    return *pool;
  }

  HFONT Acquire(int height, int width, int weight, DWORD charSet, DWORD pitchAndFamily) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Key key{height, width, weight, charSet, pitchAndFamily};
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) {
      HFONT f = it->second;
      if (f->refs++ == 0) std::erase(m_idle, f);
      return f;
    }
    HFONT f = MakeFont(height, width, weight, charSet, pitchAndFamily, false);
    if (!f) return nullptr;
    f->refs = 1;
    m_fonts.emplace(key, f);
    return f;
  }

  // 0 for a handle the pool does not hold or already freed.
  BOOL Release(HFONT f) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find_if(m_fonts.begin(), m_fonts.end(), [f](const auto& e) { return e.second == f; });
    if (it == m_fonts.end() || f->refs <= 0) return 0;
    if (--f->refs > 0) return 1;
    m_idle.push_back(f);
    if (m_idle.size() > kMaxIdle) {
      HFONT oldest = m_idle.front();
      m_idle.pop_front();
      std::erase_if(m_fonts, [oldest](const auto& e) { return e.second == oldest; });
      delete oldest;
    }
    return 1;
  }

 private:
  static constexpr std::size_t kMaxIdle = 16;
  using Key = std::tuple<int, int, int, DWORD, DWORD>;
  std::mutex m_mutex;
  std::map<Key, HFONT> m_fonts;  // every pooled font, in use or idle
  std::deque<HFONT> m_idle;      // pooled fonts without a handle, oldest first
};

}  // namespace

HFONT CreateFontA(int height, int width, int, int, int weight, DWORD, DWORD, DWORD, DWORD charSet, DWORD, DWORD, DWORD,
                  DWORD pitchAndFamily, const char*) {
  return FontPool::Get().Acquire(height, width, weight, charSet, pitchAndFamily);
}

HGDIOBJ GetStockObject(int index) {
  int height, weight;
  bool mono = false;
  switch (index) {
    case SYSTEM_FONT:
      height = 16, weight = FW_BOLD;
      break;
    case DEVICE_DEFAULT_FONT:
      height = 16, weight = FW_NORMAL;
      break;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
      height = 13, weight = FW_NORMAL;
      break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      height = 15, weight = FW_NORMAL, mono = true;
      break;
    default:
      return nullptr;
  }
  StockFonts& s = Stock();
  auto it = s.fonts.find(index);
  if (it != s.fonts.end()) return it->second;
  HFONT f = MakeFont(height, 0, weight, HANGUL_CHARSET, 0, mono);
  if (f) f->stock = true;
  s.fonts[index] = f;
  return f;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return 0;
  HFONT f = static_cast<HFONT>(object);
  if (f->stock) return 1;
  return FontPool::Get().Release(f);
}

void GetFontMetrics(HFONT font, TEXTMETRICA* tm) {
  if (!tm) return;
  *tm = TEXTMETRICA{};
  if (!font) return;
  tm->tmAscent = font->ascent;
  tm->tmDescent = font->descent;
  tm->tmHeight = font->ascent + font->descent;
  tm->tmAveCharWidth = font->aveWidth;
  tm->tmMaxCharWidth = font->maxWidth;
  tm->tmWeight = font->weight;
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmPitchAndFamily = font->pitchAndFamily;
  tm->tmCharSet = font->charSet;
}

SIZE GetFontTextExtent(HFONT font, const char* text, int length) {
  SIZE s{0, 0};
  if (!font) return s;
  s.cy = font->ascent + font->descent;
  for (char32_t c : Cp949ToUtf32(text, length)) s.cx += font->GetGlyph(c).advance;
  return s;
}

CGdiDC::CGdiDC(std::uint32_t* pixels, int width, int height, int pitch)
    : m_pixels(pixels), m_width(width), m_height(height), m_pitch(pitch) {
  m_font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

HFONT CGdiDC::SelectObject(HFONT font) {
  HFONT old = m_font;
  if (font) m_font = font;
  return old;
}

COLORREF CGdiDC::SetBkColor(COLORREF c) {
  COLORREF old = m_bk;
  m_bk = c & 0xFFFFFF;
  return old;
}

COLORREF CGdiDC::SetTextColor(COLORREF c) {
  COLORREF old = m_text;
  m_text = c & 0xFFFFFF;
  return old;
}

int CGdiDC::SetBkMode(int mode) {
  int old = m_bkMode;
  m_bkMode = mode;
  return old;
}

int CGdiDC::SetMapMode(int mode) {
  int old = m_mapMode;
  m_mapMode = mode;
  return old;
}

namespace {
// COLORREF 0x00BBGGRR to the image's 0x00RRGGBB.
std::uint32_t ToPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
}  // namespace

BOOL CGdiDC::TextOutA(int x, int y, const char* text, int length) {
  if (!m_font || !m_pixels) return 0;
  std::u32string chars = Cp949ToUtf32(text, length);
  SIZE extent{0, m_font->ascent + m_font->descent};
  for (char32_t c : chars) extent.cx += m_font->GetGlyph(c).advance;
  auto put = [&](long px, long py, std::uint32_t v) {
    if (px < 0 || py < 0 || px >= m_width || py >= m_height) return;
    m_pixels[py * static_cast<long>(m_pitch) + px] = v;
  };
  if (m_bkMode == OPAQUE) {
    std::uint32_t bk = ToPixel(m_bk);
    long x0 = std::max<long>(x, 0), x1 = std::min<long>(static_cast<long>(x) + extent.cx, m_width);
    long y0 = std::max<long>(y, 0), y1 = std::min<long>(static_cast<long>(y) + extent.cy, m_height);
    for (long py = y0; py < y1; ++py)
      for (long px = x0; px < x1; ++px) m_pixels[py * static_cast<long>(m_pitch) + px] = bk;
  }
  std::uint32_t ink = ToPixel(m_text);
  long penX = x, baseline = static_cast<long>(y) + m_font->ascent;
  for (char32_t c : chars) {
    const Glyph& g = m_font->GetGlyph(c);
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        if (g.bits[static_cast<std::size_t>(gy) * g.width + gx]) put(penX + g.left + gx, baseline - g.top + gy, ink);
    penX += g.advance;
  }
  return 1;
}

BOOL CGdiDC::GetTextExtentPoint32A(const char* text, int length, SIZE* size) {
  if (!size || !m_font) return 0;
  *size = GetFontTextExtent(m_font, text, length);
  return 1;
}

BOOL CGdiDC::GetTextMetricsA(TEXTMETRICA* tm) {
  if (!tm || !m_font) return 0;
  GetFontMetrics(m_font, tm);
  return 1;
}
