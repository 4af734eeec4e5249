// The release-notes view: "patch.txt" of the game folder as lines of at most
// 199 characters, drawn onto an offscreen 16-bit (5-5-5) canvas, 16 lines to
// a view, scrolled by a bar and the mouse wheel. The first line is drawn in a
// bold heading font while the view stands at the top.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/text/gdi.h"

struct CTextLine {
  char text[200] = {};  // at most 199 characters and a NUL
};

// A 16-bit top-down canvas with two fonts; text is drawn with the engine's
// text code (FreeType) and converted to 5-5-5 pixels.
class CTextCanvas {
 public:
  CTextCanvas() = default;
  ~CTextCanvas();
  CTextCanvas(const CTextCanvas&) = delete;
  CTextCanvas& operator=(const CTextCanvas&) = delete;
  // Replaces an older surface and makes both fonts; 1, or 0 for a bad size
  // (bits must be 16) or when no font could be made.
  int Create(int width, int height, int bits);
  // Every byte of the pixels becomes the low byte of value.
  void Clear(unsigned value);
  void SelectHeadingFont() { m_pSelected = m_hHeading; }
  void SelectNormalFont() { m_pSelected = m_hNormal; }
  bool IsHeadingSelected() const { return m_pSelected == m_hHeading; }
  // Nothing when y is below the canvas; else the text at (x, y) in the
  // selected font, colour 0xRRGGBB, transparent background.
  void DrawText(int x, int y, const char* text, std::uint32_t colour);
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  const std::uint16_t* GetPixels() const { return m_Pixels.data(); }

 private:
  int m_nWidth = 0, m_nHeight = 0, m_nBits = 16;
  std::vector<std::uint16_t> m_Pixels;
  HFONT m_hNormal = nullptr, m_hHeading = nullptr, m_pSelected = nullptr;
};

class CPatchNotesView {
 public:
  static constexpr int kLinesPerView = 16;
  static constexpr int kPageLines = 5;

  // The canvas for a client area of width x height, then the lines of the
  // file (none when it is missing).
  bool Create(int width, int height, const std::string& notesPath);
  void LoadLines(const std::string& path);
  void AppendLine(const CTextLine& line) { m_Lines.push_back(line); }
  // The line that many steps after the first, or null past the end.
  const CTextLine* GetLine(int index) const;
  void ClearLines() { m_Lines.clear(); }
  int GetLineCount() const { return static_cast<int>(m_Lines.size()); }
  // Clears the canvas light blue and draws the lines from the top line.
  void OnPaint();

  // Scrolling, as the scroll bar codes of the dialog.
  enum EScroll { LINE_UP, LINE_DOWN, PAGE_UP, PAGE_DOWN, THUMB_POSITION, THUMB_TRACK, OTHER };
  // The bar's range is 0 .. Last(); the page (Last() / 5); nothing scrolls
  // when Last() <= 0.
  int Last() const { return GetLineCount() - kLinesPerView; }
  int GetTopLine() const { return m_nTopLine; }
  void OnVScroll(EScroll code, int position);
  // One line per message: a delta of a whole notch or more upward moves up,
  // anything else down.
  void OnMouseWheel(int delta);

  const CTextCanvas& GetCanvas() const { return m_Canvas; }

 private:
  std::vector<CTextLine> m_Lines;
  int m_nTopLine = 0;
  CTextCanvas m_Canvas;
};
