#include "patch/notesview.h"

#include <algorithm>
#include <cstring>

#include "platform/files/fs.h"

CTextCanvas::~CTextCanvas() {
  DeleteObject(m_hNormal);
  DeleteObject(m_hHeading);
}

int CTextCanvas::Create(int width, int height, int bits) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || bits != 16) return 0;
  m_nWidth = width;
  m_nHeight = height;
  m_nBits = bits;
  m_Pixels.assign(std::size_t(width) * height, 0);
  DeleteObject(m_hNormal);
  DeleteObject(m_hHeading);
  m_hNormal = CreateFontA(14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  m_hHeading = CreateFontA(12, 0, 0, 0, FW_BOLD, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0, "Arial");
  m_pSelected = m_hHeading;
  return m_hNormal && m_hHeading ? 1 : 0;
}

void CTextCanvas::Clear(unsigned value) {
  std::memset(m_Pixels.data(), static_cast<int>(value & 0xFF), m_Pixels.size() * sizeof(std::uint16_t));
}

void CTextCanvas::DrawText(int x, int y, const char* text, std::uint32_t colour) {
  if (y > m_nHeight || !text || !m_pSelected || m_Pixels.empty()) return;
  int length = static_cast<int>(std::strlen(text));
  SIZE extent = GetFontTextExtent(m_pSelected, text, length);
  if (extent.cx <= 0 || extent.cy <= 0) return;
  // The text is drawn on black into a scratch image; every pixel it set is
  // copied over in 5-5-5 (a text colour of pure black would not show, and the
  // notes are drawn in dark grey).
  std::vector<std::uint32_t> scratch(std::size_t(extent.cx) * extent.cy, 0);
  CGdiDC dc(scratch.data(), extent.cx, extent.cy, extent.cx);
  dc.SelectObject(m_pSelected);
  dc.SetBkMode(TRANSPARENT);
  COLORREF bgr = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  dc.SetTextColor(bgr);
  dc.TextOutA(0, 0, text, length);
  for (int row = 0; row < extent.cy; ++row) {
    int cy = y + row;
    if (cy < 0 || cy >= m_nHeight) continue;
    for (int col = 0; col < extent.cx; ++col) {
      int cx = x + col;
      std::uint32_t p = scratch[std::size_t(row) * extent.cx + col];
      if (!p || cx < 0 || cx >= m_nWidth) continue;
      unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      m_Pixels[std::size_t(cy) * m_nWidth + cx] = static_cast<std::uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    }
  }
}

bool CPatchNotesView::Create(int width, int height, const std::string& notesPath) {
  bool ok = m_Canvas.Create(width, height, 16) != 0;
  LoadLines(notesPath);
  return ok;
}

void CPatchNotesView::LoadLines(const std::string& path) {
  ClearLines();
  m_nTopLine = 0;
  std::FILE* f = plat::OpenFile(path, "r");
  if (!f) return;
  char buf[200];
  // fgets reads at most 199 characters: a longer line comes as several.
  while (std::fgets(buf, sizeof buf, f)) {
    std::size_t read = std::strlen(buf), n = read;
    bool ended = n > 0 && buf[n - 1] == '\n';
    if (ended) buf[--n] = '\0';
    if (n > 0 && buf[n - 1] == '\r') buf[--n] = '\0';
    CTextLine line;
    std::memcpy(line.text, buf, n);
    AppendLine(line);
    if (!ended && read == sizeof buf - 1) {
      // A piece that filled the buffer: a line end right behind it belongs
      // to it, not to an empty line of its own.
      int c = std::fgetc(f);
      if (c == '\r') c = std::fgetc(f);
      if (c != '\n' && c != EOF) std::ungetc(c, f);
    }
  }
  std::fclose(f);
}

const CTextLine* CPatchNotesView::GetLine(int index) const {
  if (index < 0 || index >= GetLineCount()) return nullptr;
  return &m_Lines[static_cast<std::size_t>(index)];
}

void CPatchNotesView::OnPaint() {
  m_Canvas.Clear(0x9E);
  for (int i = 0; i < GetLineCount(); ++i) {
    if (i == 0 && m_nTopLine == 0)
      m_Canvas.SelectHeadingFont();
    else
      m_Canvas.SelectNormalFont();
    if (const CTextLine* line = GetLine(m_nTopLine + i)) m_Canvas.DrawText(5, 14 * i + 5, line->text, 0x323232);
  }
}

void CPatchNotesView::OnVScroll(EScroll code, int position) {
  int last = Last();
  int t = m_nTopLine;
  switch (code) {
    case LINE_UP: t = std::max(t - 1, 0); break;
    case LINE_DOWN: t = std::min(t + 1, last); break;
    case PAGE_UP: t = std::max(t - kPageLines, 0); break;
    case PAGE_DOWN: t = std::min(t + kPageLines, last); break;
    case THUMB_POSITION:
    case THUMB_TRACK: t = position; break;
    case OTHER: break;
  }
  // Never above the first line, also with 16 lines or fewer (last < 0), and
  // never past the last position for a thumb that was handed anything.
  m_nTopLine = std::max(0, std::min(t, std::max(last, 0)));
}

void CPatchNotesView::OnMouseWheel(int delta) {
  int last = Last();
  if (delta / 120 > 0)
    m_nTopLine = std::max(m_nTopLine - 1, 0);
  else
    m_nTopLine = std::max(0, std::min(m_nTopLine + 1, last));
}
