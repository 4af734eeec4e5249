/*
 * Fills and draws lists whose rows each carry their own colour. AddWrappedListLine measures the
 * text in the list's row font, cuts it into rows and stores the ARGB colour as line data; DrawLine
 * reads that data back when a row is painted. Rows are composed in one shared buffer, so one call
 * must finish before another begins.
 */
#include "gui/screens/colortextlist.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Engine/render/device.h"
#include "Engine/text/v3dtext.h"

bool CColorTextList::DrawLine(int line, const float rect[4], bool selected, bool hovered) {
  unsigned colour = 0xFFFFFFFF;
  GetLineData(line, &colour);
  // Unpacks ARGB into red, green, blue, alpha order: 0xFF102030 becomes {16, 32, 48, 255}. A row
  // whose colour is not filled in stays opaque white.
  const int own[4] = {static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                      static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 24)};
  DrawRow(line, rect, selected ? m_aSelected : own);
  return CGUI_List::DrawLine(line, rect, selected, hovered);
}

namespace {

// The composed row (prefix and piece); the longest row a list takes.
char g_szLine[1024];

// Pixel width of length bytes of text in the list's row font (0 without one).
int PixelWidth(CV3DText* font, const char* text, int length) {
  if (!font || length <= 0) return 0;
  std::string copy(text, static_cast<std::size_t>(length));
  int w = 0, h = 0;
  font->GetTextMetric(copy.data(), length, &w, &h);
  return w;
}

}  // namespace

void AddWrappedListLine(const char* text, const char* sender, unsigned long colour, CGUI_List* list, bool followEnd) {
  if (!list || !list->IsCreated() || !text) return;
  // A list of another kind has no row font here: every width then measures 0 and rows end only at
  // line breaks.
  auto* skin = dynamic_cast<CGUI_SkinList*>(list);
  CV3DText* font = skin ? skin->LineStatic().GetText() : nullptr;
  float region[4];
  list->GetRegion(region);
  float width = region[2];
  const int n = static_cast<int>(std::strlen(text));
  std::string indent;
  if (sender) {
    // Region widths are fractions of the screen, so pixels are divided by SCREEN_X: a 64 pixel
    // sender on a 640 pixel screen takes 0.1 off the row.
    width -= static_cast<float>(PixelWidth(font, sender, static_cast<int>(std::strlen(sender)))) / SCREEN_X;
    indent.assign(std::strlen(sender), ' ');
  }
  auto byte = [&](int i) { return static_cast<unsigned char>(text[i]); };
  bool first = true;
  int pos = 0;
  while (pos < n) {
    const int start = pos;
    int lastBreak = pos, taken = 0;
    bool cut = false;
    while (pos < n) {
      unsigned char c = byte(pos);
      if (c >= 1 && c <= 32) lastBreak = pos;
      if (c == 10 || c == 13) break;
      if (static_cast<float>(PixelWidth(font, text + start, taken)) / SCREEN_X > width) {
        // With a blank at byte 20 and the cut at 23, the row ends before byte 20 and the blank
        // starts the next row; with the cut at 25 the word is split there.
        if (pos - lastBreak < 5) pos = lastBreak;
        cut = true;
        break;
      }
      if (c >= 0x80 && pos + 1 < n) {
        ++pos;
        ++taken;
      }
      ++pos;
      ++taken;
    }
    // A list narrower than its first characters still takes one per row.
    if (cut && pos <= start) pos = start + ((byte(start) >= 0x80 && start + 1 < n) ? 2 : 1);
    std::string prefix;
    if (sender) prefix = (first ? std::string(sender) : indent) + " : ";
    std::snprintf(g_szLine, sizeof g_szLine, "%s%.*s", prefix.c_str(), pos - start, text + start);
    int index = list->AddLine(g_szLine);
    list->SetLineData(index, static_cast<unsigned>(colour));
    // CR LF is skipped as one break, so "a", CR LF, "b" gives two rows without an empty one
    // between them.
    if (pos < n && byte(pos) == 13 && pos + 1 < n && byte(pos + 1) == 10) {
      pos += 2;
    } else if (pos < n && (byte(pos) == 10 || byte(pos) == 13)) {
      pos += 1;
    }
    first = false;
    if (followEnd) list->SetTopLine(list->GetNumLines());
  }
}
