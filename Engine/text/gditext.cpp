// Plain (GDI) text: written with FreeType into the font surface's image and
// copied onto the back surface with black as the transparent colour.
#include <algorithm>
#include <memory>
#include <vector>

#include "Engine/sprite/spritedevice.h"
#include "Engine/text/font.h"

IDirectDrawSurface7* lpDDSFont = nullptr;

namespace {

constexpr int kFontSurfaceHeight = 128;

// The font surface's device context: the text is written into this 32-bit
// image first, then converted into the surface's pixel format.
struct FontDC {
  std::vector<std::uint32_t> pixels;
  std::unique_ptr<CGdiDC> dc;
  int width = 0;
};
FontDC* g_fontDC = nullptr;

}  // namespace

bool InitFontSystem() {
  ReleaseFontSystem();
  int w = SCREEN_X > 0 ? SCREEN_X : 1;
  lpDDSFont = CreatePlainSurface(static_cast<DWORD>(w), kFontSurfaceHeight, true);
  if (!lpDDSFont) return false;
  g_fontDC = new FontDC;
  g_fontDC->width = w;
  g_fontDC->pixels.assign(static_cast<std::size_t>(w) * kFontSurfaceHeight, 0);
  g_fontDC->dc = std::make_unique<CGdiDC>(g_fontDC->pixels.data(), w, kFontSurfaceHeight, w);
  g_fontDC->dc->SetMapMode(MM_TEXT);
  return true;
}

bool ReleaseFontSystem() {
  if (lpDDSFont) {
    lpDDSFont->Release();
    lpDDSFont = nullptr;
  }
  delete g_fontDC;
  g_fontDC = nullptr;
  return true;
}

void DrawGDIText(HFONT font, const char* text, int length, float x, float y, DWORD color) {
  if (length < 1 || !text || !g_fontDC || !lpDDSFont) return;
  bool wasRendering = bRendering != 0;
  if (wasRendering) EndRendering();
  CGdiDC& dc = *g_fontDC->dc;
  // The font is selected for this call only, so that a font deleted later
  // is never left selected in the context.
  HFONT old = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkColor(0);
  dc.SetTextColor(color);
  dc.TextOutA(0, 0, text, length);
  SIZE size{0, 0};
  dc.GetTextExtentPoint32A(text, length, &size);
  // The text is cut to the font surface (SCREEN_X x 128).
  int w = std::min<int>(size.cx, g_fontDC->width), h = std::min<int>(size.cy, kFontSurfaceHeight);
  if (w > 0 && h > 0) {
    CopyToSurface(lpDDSFont, g_fontDC->pixels.data(), g_fontDC->width, w, h);
    BlitKeyed(lpDDSFont, w, h, static_cast<int>(x), static_cast<int>(y));
  }
  if (old) dc.SelectObject(old);
  if (wasRendering) BeginRendering();
}

void GetGDITextSize(const char* text, int length, HFONT font, float* width, float* height) {
  SIZE s{0, 0};
  if (g_fontDC) {
    HFONT old = font ? g_fontDC->dc->SelectObject(font) : nullptr;
    g_fontDC->dc->GetTextExtentPoint32A(text, length, &s);
    if (old) g_fontDC->dc->SelectObject(old);
  }
  if (width) *width = static_cast<float>(s.cx);
  if (height) *height = static_cast<float>(s.cy);
}

void GetGDITextMetrics(HFONT font, TEXTMETRICA* tm) {
  if (!tm) return;
  *tm = TEXTMETRICA{};
  if (!g_fontDC) return;
  HFONT old = font ? g_fontDC->dc->SelectObject(font) : nullptr;
  g_fontDC->dc->GetTextMetricsA(tm);
  if (old) g_fontDC->dc->SelectObject(old);
}
