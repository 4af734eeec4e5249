/*
 * Types a list's rows out over time, driven by drawing and not by a timer of its own. StartReveal
 * resets the position, OnUpdate scrolls the current row to the bottom, and DrawLine both draws a
 * row and, for the current one, moves the position on. The reveal therefore advances only while
 * that row is being drawn. bRevealing stays set after the last line, which keeps the finished text
 * on screen. LoadTextFileToList fills the list first and starts the reveal last.
 */
#include "gui/screens/reveallist.h"

#include <cstring>
#include <string>
#include <vector>

#include "Engine/timing/frameclock.h"
#include "gui/framework/services.h"
#include "gui/framework/skinsound.h"
#include "gui/screens/colortextlist.h"

namespace {
// The drawing works on a copy of at most this many bytes of a line.
constexpr std::size_t kMaxLineBytes = 255;
}  // namespace

void CRevealTextList::StartReveal(std::uint32_t charsPerSecond, std::uint32_t linePause, int charSound,
                                  int lineEndSound) {
  bRevealing = true;
  nCurrentLine = 0;
  dwShownChars = 0;
  dwLastStep = dwV3DCurrentFrameTick;
  // A speed of 0 would divide by zero: one character a second is the
  // slowest reveal.
  dwCharsPerSecond = charsPerSecond ? charsPerSecond : 1;
  dwLinePause = linePause;
  nCharSound = charSound;
  nLineEndSound = lineEndSound;
}

bool CRevealTextList::OnUpdate() {
  if (bRevealing) SetTopLine(nCurrentLine - GetNumVisibleLines() + 1);
  return CGUI_SkinList::OnUpdate();
}

bool CRevealTextList::DrawLine(int line, const float rect[4], bool selected, bool hovered) {
  if (!bRevealing || line > nCurrentLine) return true;
  std::string text;
  GetLineText(line, text);
  if (text.size() > kMaxLineBytes) text.resize(kMaxLineBytes);
  unsigned colour = 0xFFFFFFFF;
  GetLineData(line, &colour);

  std::size_t n = text.size();
  if (line == nCurrentLine) {
    const DWORD now = dwV3DCurrentFrameTick;
    const std::uint32_t elapsed = now - dwLastStep;
    if (dwShownChars < text.size()) {
      // At 25 characters a second the period is 40 ms, and as the test is strict a step needs at
      // least 41. Above 1000 the period is 0 and a step needs only a new tick.
      const std::uint32_t period = 1000 / (dwCharsPerSecond ? dwCharsPerSecond : 1);
      if (elapsed > period) {
        dwLastStep = now;
        dwShownChars += (static_cast<unsigned char>(text[dwShownChars]) & 0x80) ? 2 : 1;
        // A double-byte lead at the very end has no trail byte to show.
        if (dwShownChars > text.size()) dwShownChars = static_cast<std::uint32_t>(text.size());
        int sound;
        if (dwShownChars < text.size())
          sound = text[dwShownChars] == ' ' ? nBlankSound : nCharSound;
        else
          sound = nLineEndSound;
        if (sound > 0) GUI_PlaySound(sound);
      }
      n = dwShownChars;
    } else {
      // An empty line comes here at once and gets the pause without a line-end sound. When the
      // pause ends, this frame still draws the whole line, because n is taken before the reset.
      n = dwShownChars;
      if (elapsed > dwLinePause) {
        dwLastStep = now;
        dwShownChars = 0;
        ++nCurrentLine;
      }
    }
  }
  if (n < text.size()) text.resize(n);

  const float r[4] = {rect[0] - m_afRegion[0], rect[1] - m_afRegion[1] + rect[3] * 0.5f, rect[2], rect[3]};
  m_Line.SetRegion(r);
  m_Line.SetCaption(text);
  if (selected) {
    m_Line.m_nR = m_aSelected[0], m_Line.m_nG = m_aSelected[1], m_Line.m_nB = m_aSelected[2],
    m_Line.m_nA = m_aSelected[3];
  } else {
    m_Line.m_nR = static_cast<int>(colour >> 16 & 0xFF), m_Line.m_nG = static_cast<int>(colour >> 8 & 0xFF),
    m_Line.m_nB = static_cast<int>(colour & 0xFF), m_Line.m_nA = static_cast<int>(colour >> 24);
  }
  m_Line.OnDraw();
  m_Line.SetCaption("");
  return CGUI_List::DrawLine(line, rect, selected, hovered);
}

void LoadTextFileToList(CRevealTextList* list, const char* path) {
  if (!list) return;
  list->ResetContent();
  if (!path) return;
  void* image = nullptr;
  unsigned long size = 0;
  if (!GetFileImageInDVA(const_cast<char*>(path), &image, &size)) return;
  std::vector<char> text(static_cast<const char*>(image), static_cast<const char*>(image) + size);
  // The image is given back only after its bytes are copied; the copy then gets the terminator
  // that the wrapping call needs.
  ReleaseFileImage(image);
  text.push_back('\0');
  AddWrappedListLine(text.data(), nullptr, 0xFFFFFFFF, list, false);
  list->SetTopLine(0);
  list->StartReveal(25, 300, 62001, 62002);
}
