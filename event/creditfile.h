// The credit text file that the ending built-in `e_scroll` scrolls: one
// record per line. Lines end at a carriage return (a line feed right after
// it is skipped; a line feed alone ends nothing). A line beginning with a
// backslash is a command, "size:w,h", "pos:x", "leading:l", "align:n" or
// "color:r,g,b,a" (the word in any case); every other line is text.
#pragma once

#include <string>
#include <vector>

#include "platform/system/types.h"

struct SCreditRecord {
  enum : DWORD { TEXT = 1, SIZE = 2, POS = 3, LEADING = 4, ALIGN = 5, COLOR = 6 };
  DWORD kind = TEXT;
  const char* text = nullptr;  // TEXT: the line, inside the file copy
  float a = 0.0f;              // SIZE: char width; POS: x; LEADING: leading
  float b = 0.0f;              // SIZE: char height
  int align = 0;               // ALIGN: 0 left, 1 centre, 2 right
  DWORD color = 0;             // COLOR: ARGB
};

// A credit file read into records. The file copy is owned and holds the
// texts of the records.
class CCreditText {
 public:
  // Parses the bytes (`path` names them in messages): false, with a message
  // on the script console naming the line, at the first bad line; the
  // records read before it are kept.
  bool Parse(const char* path, const char* data, std::size_t size);
  // Reads the file from the data archive and parses it; "'%s' not found"
  // when there is none.
  bool Read(const char* path);
  const std::vector<SCreditRecord>& Records() const { return m_Records; }
  void Clear();

 private:
  std::vector<char> m_Copy;
  std::vector<SCreditRecord> m_Records;
};
