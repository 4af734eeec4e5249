// Two small text facilities on the font functions: the debug text list of
// the statistics overlay, and the text label CV3DText used by the GUI and
// the scripts (a GDI or a bitmap font, placed by fractions of the screen).
#pragma once
#include "Engine/sprite/sprite.h"
#include "Engine/text/font.h"

class CDebugTextList {
 public:
  static constexpr int kCapacity = 32;
  CDebugTextList();
  ~CDebugTextList();
  CDebugTextList(const CDebugTextList&) = delete;
  CDebugTextList& operator=(const CDebugTextList&) = delete;

  // Copies the bytes; ignored once 32 lines are stored.
  void AddLine(const void* text, unsigned length);
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Line i in white with the default GDI font at (x, y + 15 i).
  void Draw(int x, int y);

  int GetLineCount() const { return m_count; }
  const char* GetLine(int i) const { return (i >= 0 && i < m_count) ? m_lines[i] : nullptr; }
  unsigned GetLineLength(int i) const { return (i >= 0 && i < m_count) ? m_lengths[i] : 0; }

 private:
  char** m_lines;
  unsigned* m_lengths;
  int m_count = 0;
};

enum _V3DFONTTYPE : DWORD { V3DFONT_GDI = 0, V3DFONT_BITMAP = 1 };

struct FONTCOLORARRAY {
  DWORD color;  // 0x00RRGGBB, or 0xFFFFFFFF for the label's colour
  int start;    // offset in the text
};

class CV3DText {
 public:
  static constexpr int kMaxColorSegments = 8;
  CV3DText(_V3DFONTTYPE type, void* font, float x, float y, _V3DALIGNMENT align, float charWidth, float charHeight,
           int weight);
  ~CV3DText();
  CV3DText(const CV3DText&) = delete;
  CV3DText& operator=(const CV3DText&) = delete;

  void SetText(char* text);
  void SetScreenPosition(float x, float y);
  void SetPosition(float x, float y);
  void SetSize(float charWidth, float charHeight);
  void SetColor(BYTE r, BYTE g, BYTE b, BYTE a);
  void SetColor(DWORD rgb);
  void SetColorArray(FONTCOLORARRAY* segments, int count);
  void GetTextMetric(int* width, int* height);
  void GetTextMetric(char* text, int length, int* width, int* height);
  void ValidateParameter();
  void Draw(CV3DText* background);

  HFONT m_hFont;
  FONT* m_pFont;
  FONTPARAM m_FontParam;
  _V3DFONTTYPE m_FontType;
  char* m_pText;
  int m_nTextLength;
  DWORD m_dwColor;
  _V3DALIGNMENT m_Alignment;
  float m_fX, m_fY;              // fractions of the screen
  float m_fScreenX, m_fScreenY;  // pixels
  int m_nOriginX, m_nOriginY;    // drawing origin, pixels
  float m_fCharWidth, m_fCharHeight;
  int m_nColorCount;
  FONTCOLORARRAY m_ColorArray[kMaxColorSegments];
};
