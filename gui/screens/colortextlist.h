// Chat and message lists: CColorTextList draws each row in its own colour
// (the row's line data, ARGB), and AddWrappedListLine is the one way text
// enters such a list: cut into rows that fit the list's width, never inside a
// double-byte character, with an optional "sender : " before the first row
// and the following rows indented under it.
#pragma once

#include "gui/framework/skinlist.h"

class CColorTextList : public CGUI_SkinList {
 public:
  // The selected row in the list's selected colour, every other row in its
  // own line data colour.
  bool DrawLine(int line, const float rect[4], bool selected, bool hovered) override;
};

// Adds text to the list (nothing when the list is not created or the text is
// empty): rows end at CR LF, LF or CR and where the text gets wider than the
// list (a cut fewer than five bytes after a blank goes back to the blank);
// every row takes at least one character. colour is each new row's line
// data; followEnd keeps the last row in view. Rows are cut to 1023 bytes.
void AddWrappedListLine(const char* text, const char* sender, unsigned long colour, CGUI_List* list, bool followEnd);
