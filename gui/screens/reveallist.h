// The text lists of the single-player screens that reveal their text like a
// teleprinter: line after line, one character (a double-byte character at
// once) per step, with a typing sound per character and a sound at the end
// of each line, scrolled so that the line being typed stays the lowest one
// in view. Who fills a list starts its reveal (StartReveal) with the speed,
// pause and sounds it wants.
#pragma once

#include <cstdint>

#include "gui/framework/skinlist.h"

class CRevealTextList : public CGUI_SkinList {
 public:
  // Keeps the line being typed the lowest visible row while revealing.
  bool OnUpdate() override;
  // Nothing while not revealing or for lines after the current one; the
  // current line cut to the characters shown so far (one step at most per
  // drawn frame); earlier lines whole. Each in its own line-data colour,
  // the selected row in the list's selected colour.
  bool DrawLine(int line, const float rect[4], bool selected, bool hovered) override;

  // Reveal from the first line on, from the frame tick now.
  void StartReveal(std::uint32_t charsPerSecond, std::uint32_t linePause, int charSound, int lineEndSound);

  std::uint32_t dwCharsPerSecond = 500;  // greater than 0
  std::uint32_t dwLinePause = 100;       // ms after a complete line
  int nCharSound = 0;                    // 0 or less: none
  int nBlankSound = 0;                   // played when the next character is a blank
  int nLineEndSound = 0;
  bool bRevealing = false;
  int nCurrentLine = -1;
  std::uint32_t dwShownChars = 0;  // bytes of the current line
  std::uint32_t dwLastStep = 0;    // frame tick of the last step
};

// Empties the list; with a path of the data archive that exists, adds its
// text cut into rows at its line ends and the list's width, scrolls to the
// top and starts the reveal at 25 characters per second with 300 ms after
// each line and the sounds 62001 (character) and 62002 (line end). A
// missing file leaves the list empty and its reveal as it was.
void LoadTextFileToList(CRevealTextList* list, const char* path);
