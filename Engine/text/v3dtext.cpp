/*
 * Holds one text label, measures it and turns its position into a pixel origin, which Draw then
 * uses without measuring again. SetText, SetPosition and SetSize all end in SetScreenPosition, so
 * the origin follows each change of text, size or place. m_FontType splits measuring, colours and
 * drawing into a GDI path on m_hFont and a bitmap path on m_pFont and m_FontParam. Until SetText
 * has run there is no text, and Draw does nothing.
 */
#include "Engine/text/v3dtext.h"

#include <cstdint>
#include <cstring>

#include "Engine/sprite/spritedevice.h"

namespace {
// 0x00RRGGBB to a COLORREF 0x00BBGGRR.
COLORREF ToColorRef(DWORD rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }
}  // namespace

CV3DText::CV3DText(_V3DFONTTYPE type, void* font, float x, float y, _V3DALIGNMENT align, float charWidth,
                   float charHeight, int weight)
    : m_hFont(nullptr),
      m_pFont(nullptr),
      m_FontParam{},
      m_FontType(type),
      m_pText(nullptr),
      m_nTextLength(0),
      m_dwColor(0),
      m_Alignment(align),
      m_fX(x),
      m_fY(y),
      m_fScreenX(SCREEN_X * x),
      m_fScreenY(SCREEN_Y * y),
      m_nOriginX(0),
      m_nOriginY(0),
      m_fCharWidth(charWidth),
      m_fCharHeight(charHeight),
      m_nColorCount(0),
      m_ColorArray{} {
  // For a GDI label a non-null font is a stock object number carried in the pointer; null makes a
  // font from screen fractions. With SCREEN_Y at 600, a charHeight of 0.02 asks for 12 pixels, and
  // weight 4 becomes 400, GDI's normal weight.
  if (type == V3DFONT_GDI) {
    if (font)
      m_hFont = static_cast<HFONT>(GetStockObject(static_cast<int>(reinterpret_cast<std::intptr_t>(font))));
    else
      m_hFont = CreateFontA(static_cast<int>(SCREEN_Y * charHeight), static_cast<int>(SCREEN_X * charWidth), 0, 0,
                            weight * 100, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0x30, nullptr);
  } else {
    // Borrowed: the destructor does not free it, so the FONT must outlive the label.
    m_pFont = static_cast<FONT*>(font);
  }
  InitFontParam(0, &m_FontParam);
  m_FontParam.font = m_pFont;
  m_FontParam.width = charWidth;
  m_FontParam.height = charHeight;
  m_FontParam.flags |= FONTPARAM_FONT | FONTPARAM_WIDTH | FONTPARAM_HEIGHT;
  // Needs m_FontType, and comes after InitFontParam because it adds its colour and flag to
  // m_FontParam.
  SetColor(255, 255, 255, 255);
}

CV3DText::~CV3DText() {
  // Deleting a stock font leaves it in place, so both kinds of m_hFont can take this path.
  if (m_FontType == V3DFONT_GDI && m_hFont) DeleteObject(m_hFont);
  delete[] m_pText;
}

// Keeps its own copy, terminator included, since the bitmap path of Draw passes no length. Null
// removes the text.
void CV3DText::SetText(char* text) {
  delete[] m_pText;
  m_pText = nullptr;
  m_nTextLength = 0;
  if (text) {
    std::size_t n = std::strlen(text);
    m_pText = new char[n + 1];
    std::memcpy(m_pText, text, n + 1);
    m_nTextLength = static_cast<int>(n);
  }
  // Same position, new text: a centred origin depends on the measured size.
  SetScreenPosition(m_fScreenX, m_fScreenY);
}

void CV3DText::SetScreenPosition(float x, float y) {
  m_fScreenX = x;
  m_fScreenY = y;
  int w, h;
  GetTextMetric(&w, &h);
  switch (static_cast<DWORD>(m_Alignment)) {
    case V3DALIGN_LEFT:
      m_nOriginX = static_cast<int>(x);
      m_nOriginY = static_cast<int>(y);
      break;
    // Centres on the point with whole-number halves: x 400 and a width of 101 give 400 - 50 = 350.
    case V3DALIGN_CENTER:
      m_nOriginX = static_cast<int>(x - static_cast<float>(w / 2));
      m_nOriginY = static_cast<int>(y - static_cast<float>(h / 2));
      break;
    case 3:
      m_nOriginX = static_cast<int>(x);
      m_nOriginY = static_cast<int>(y - static_cast<float>(h / 2));
      break;
    default:
      break;  // alignment 1 keeps the origin
  }
}

void CV3DText::SetPosition(float x, float y) {
  m_fX = x;
  m_fY = y;
  SetScreenPosition(SCREEN_X * x, SCREEN_Y * y);
}

// The size is stored twice because measuring and bitmap drawing read m_FontParam. m_hFont is not
// remade, so GDI text keeps the size it was created with.
void CV3DText::SetSize(float charWidth, float charHeight) {
  m_fCharWidth = charWidth;
  m_fCharHeight = charHeight;
  m_FontParam.width = charWidth;
  m_FontParam.height = charHeight;
  SetScreenPosition(m_fScreenX, m_fScreenY);
}

void CV3DText::SetColor(BYTE r, BYTE g, BYTE b, BYTE a) {
  // GDI wants red in the low byte and has no alpha: (255, 128, 0) becomes 0x000080FF. With alpha
  // 255 the bitmap form is 0xFFFF8000.
  if (m_FontType == V3DFONT_GDI)
    m_dwColor = r + g * 256u + b * 65536u;
  else
    m_dwColor = (static_cast<DWORD>(a) << 24) + (static_cast<DWORD>(r) << 16) + (static_cast<DWORD>(g) << 8) + b;
  m_FontParam.color = m_dwColor;
  m_FontParam.flags |= FONTPARAM_COLOR;
}

void CV3DText::SetColor(DWORD rgb) {
  // A bitmap font takes the value unchanged, so its top byte is the alpha the caller chose.
  m_dwColor = m_FontType == V3DFONT_GDI ? ToColorRef(rgb) : rgb;
  m_FontParam.color = m_dwColor;
  m_FontParam.flags |= FONTPARAM_COLOR;
}

void CV3DText::SetColorArray(FONTCOLORARRAY* segments, int count) {
  if (!segments || count < 0) count = 0;
  if (count > kMaxColorSegments) count = kMaxColorSegments;
  for (int i = 0; i < count; ++i) m_ColorArray[i] = segments[i];
  m_nColorCount = count;
}

// An empty label is measured as one blank, which gives the vertical alignments a line height to
// work with.
void CV3DText::GetTextMetric(int* width, int* height) {
  char blank[] = " ";
  if (!m_pText || m_nTextLength == 0)
    GetTextMetric(blank, 1, width, height);
  else
    GetTextMetric(m_pText, m_nTextLength, width, height);
}

void CV3DText::GetTextMetric(char* text, int length, int* width, int* height) {
  float w = 0, h = 0;
  if (m_FontType == V3DFONT_BITMAP)
    GetTextSize(text, length, m_pFont, m_FontParam.width, m_FontParam.height, &w, &h);
  else
    GetGDITextSize(text, length, m_hFont, &w, &h);
  if (width) *width = static_cast<int>(w);
  if (height) *height = static_cast<int>(h);
}

void CV3DText::ValidateParameter() {
  int w, h;
  GetTextMetric(&w, &h);
  switch (static_cast<DWORD>(m_Alignment)) {
    case V3DALIGN_LEFT:
      m_nOriginX = static_cast<int>(m_fScreenX);
      m_nOriginY = static_cast<int>(m_fScreenY);
      break;
    case V3DALIGN_CENTER:
      m_nOriginX = static_cast<int>(m_fScreenX + static_cast<float>(w / 2));
      m_nOriginY = static_cast<int>(m_fScreenY + static_cast<float>(h / 2));
      break;
    case 3:
      m_nOriginX = static_cast<int>(m_fScreenX);
      m_nOriginY = static_cast<int>(m_fScreenY + static_cast<float>(h / 2));
      break;
    default:
      break;
  }
}

void CV3DText::Draw(CV3DText* background) {
  if (!m_pText) return;
  if (m_FontType == V3DFONT_BITMAP) {
    DrawTextLayer(static_cast<float>(m_nOriginX), static_cast<float>(m_nOriginY), m_pText, &m_FontParam,
                  background ? &background->m_FontParam : nullptr);
    return;
  }
  // With fewer than two segments the whole text is one run in the label's colour.
  if (m_nColorCount <= 1) {
    DrawGDIText(m_hFont, m_pText, m_nTextLength, static_cast<float>(m_nOriginX), static_cast<float>(m_nOriginY),
                m_dwColor);
    return;
  }
  TEXTMETRICA tm;
  GetGDITextMetrics(m_hFont, &tm);
  float x = static_cast<float>(m_nOriginX);
  // Each segment runs to the start of the next, the last to the end of the text: starts 0 and 4 in
  // ten characters give 0-3 and 4-9. Starts must ascend, as an empty or backward run is skipped.
  for (int i = 0; i < m_nColorCount; ++i) {
    // Segment offsets outside the text are kept inside it.
    int start = m_ColorArray[i].start, end = i + 1 < m_nColorCount ? m_ColorArray[i + 1].start : m_nTextLength;
    if (start < 0) start = 0;
    if (start > m_nTextLength) start = m_nTextLength;
    if (end > m_nTextLength) end = m_nTextLength;
    if (end <= start) continue;
    DWORD c = m_ColorArray[i].color;
    // The marker is tested before conversion, which would turn it into plain white. m_dwColor is
    // already a COLORREF.
    COLORREF color = c == 0xFFFFFFFF ? m_dwColor : ToColorRef(c);
    DrawGDIText(m_hFont, m_pText + start, end - start, x, static_cast<float>(m_nOriginY), color);
    float w, h;
    GetGDITextSize(m_pText + start, end - start, m_hFont, &w, &h);
    // GDI counts the overhang of synthesized bold or italic in each run's width; taking it off
    // keeps neighbouring runs together.
    x += w - static_cast<float>(tm.tmOverhang);
  }
}
