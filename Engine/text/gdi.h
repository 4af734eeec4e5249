// The engine's plain text in place of the Windows GDI: fonts made from a cell
// height, an average width and a weight, drawn with FreeType into a 32-bit CPU
// image. The game's strings are CP949 bytes; they are converted to Unicode
// here, at the FreeType boundary. Latin glyphs come from DejaVu Sans, Hangul
// (and whatever DejaVu lacks) from Nanum Gothic, both from the Debian font
// packages. Glyphs are drawn without smoothing, in the text colour only, so a
// black colour key separates them exactly from the background.
#pragma once
#include <cstdint>
#include <string>

#include "platform/system/types.h"

using COLORREF = DWORD;  // 0x00BBGGRR
using HGDIOBJ = void*;
struct GDIFONT;
using HFONT = GDIFONT*;

// Stock object indices of the fonts (GetStockObject).
enum {
  OEM_FIXED_FONT = 10,
  ANSI_FIXED_FONT = 11,
  ANSI_VAR_FONT = 12,
  SYSTEM_FONT = 13,
  DEVICE_DEFAULT_FONT = 14,
  SYSTEM_FIXED_FONT = 16,
  DEFAULT_GUI_FONT = 17,
};
enum { HANGUL_CHARSET = 129, FW_NORMAL = 400, FW_BOLD = 700 };
enum { MM_TEXT = 1 };
enum { OPAQUE = 2, TRANSPARENT = 1 };

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

// A font: height > 0 is the cell height in pixels (ascent + descent),
// height < 0 the character (em) height, 0 the default of 16. A width of 0
// keeps the font's own aspect; else it is the average character width.
// Weights of 600 and above take the bold faces. Returns null when no font
// file could be opened. Requests with the same height, width, weight,
// character set and pitch share one font (its handle stays valid until
// each of them is given to DeleteObject); a font is used from one thread.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* faceName);
// The stock fonts (indices above); null for any other index. Stock objects
// are never freed by DeleteObject.
HGDIOBJ GetStockObject(int index);
// Frees a handle made by CreateFontA. Returns 0 for null or a handle
// already freed.
BOOL DeleteObject(HGDIOBJ object);

// Metrics and extent of a font without a device context.
void GetFontMetrics(HFONT font, TEXTMETRICA* tm);
// Width and height in pixels of the CP949 text (length bytes).
SIZE GetFontTextExtent(HFONT font, const char* text, int length);

// A device context over a 32-bit 0x00RRGGBB image (rows top first, pitch in
// pixels). The default font is the stock SYSTEM_FONT.
class CGdiDC {
 public:
  CGdiDC(std::uint32_t* pixels, int width, int height, int pitch);

  HFONT SelectObject(HFONT font);  // returns the previous font
  HFONT GetCurrentFont() const { return m_font; }
  COLORREF SetBkColor(COLORREF c);
  COLORREF SetTextColor(COLORREF c);
  int SetBkMode(int mode);
  int SetMapMode(int mode);
  int GetMapMode() const { return m_mapMode; }
  // Writes the text with its top-left cell corner at (x, y); in opaque mode
  // the text's cell is filled with the background colour first. Everything
  // outside the image is cut off.
  BOOL TextOutA(int x, int y, const char* text, int length);
  BOOL GetTextExtentPoint32A(const char* text, int length, SIZE* size);
  BOOL GetTextMetricsA(TEXTMETRICA* tm);

 private:
  std::uint32_t* m_pixels;
  int m_width, m_height, m_pitch;
  HFONT m_font;
  COLORREF m_bk = 0xFFFFFF, m_text = 0;
  int m_bkMode = OPAQUE;
  int m_mapMode = MM_TEXT;
};

// CP949 bytes to UTF-32 code points (bytes that do not convert become '?').
std::u32string Cp949ToUtf32(const char* text, int length);
