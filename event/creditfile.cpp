/*
 * Turns a credit text into a list of records, one per line, each either plain text or a command
 * with its values converted. Read fetches the file from the archive and hands its bytes to Parse,
 * which copies them and cuts the copy into lines in place. Text records point into that copy, so
 * they last only until the next Parse, Read or Clear on the same object.
 */
#include "event/creditfile.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "event/message.h"
#include "event/services.h"

namespace {

// The fields of a command line after its backslash, split at ':' and ','.
std::vector<std::string> Fields(const char* line) {
  // Starting with one field means the command word is always fields[0]. Empty pieces are kept:
  // "size:12,20" gives "size", "12", "20", and "pos:" gives "pos" and an empty field.
  std::vector<std::string> fields(1);
  for (const char* p = line; *p; ++p) {
    if (*p == ':' || *p == ',')
      fields.emplace_back();
    else
      fields.back() += *p;
  }
  return fields;
}

// Reads the leading number, so "12px" gives 12; a field without one gives 0 and is not an error.
float FloatField(const std::string& s) {
  float f = 0.0f;
  if (std::sscanf(s.c_str(), "%f", &f) != 1) f = 0.0f;
  return f;
}

int IntField(const std::string& s) {
  int n = 0;
  if (std::sscanf(s.c_str(), "%d", &n) != 1) n = 0;
  return n;
}

}  // namespace

void CCreditText::Clear() {
  // The records go together with the copy, since their texts point into it.
  m_Records.clear();
  m_Copy.clear();
}

bool CCreditText::Parse(const char* path, const char* data, std::size_t size) {
  Clear();
  m_Copy.assign(data, data + size);
  // The added NUL ends a last line that has no CR; end stays before it, so the loop does not scan
  // it.
  m_Copy.push_back('\0');
  // Lines are cut in place: each CR becomes the line's end.
  std::vector<char*> lines;
  char* p = m_Copy.data();
  char* end = p + size;
  lines.push_back(p);
  for (; p < end; ++p) {
    if (*p != '\r') continue;
    *p = '\0';
    // Without this skip the LF would become the next line's first character and hide a backslash
    // there.
    if (p + 1 < end && p[1] == '\n') ++p;
    // After a CR at the very end this points at the added NUL, which yields one more, empty text
    // record.
    lines.push_back(p + 1);
  }
  struct COMMAND {
    const char* word;
    DWORD kind;
    int values;
  };
  static const COMMAND commands[] = {{"size:", SCreditRecord::SIZE, 2},
                                     {"pos:", SCreditRecord::POS, 1},
                                     {"leading:", SCreditRecord::LEADING, 1},
                                     {"align:", SCreditRecord::ALIGN, 1},
                                     {"color:", SCreditRecord::COLOR, 4}};
  int number = 0;
  for (char* line : lines) {
    ++number;
    SCreditRecord record;
    if (line[0] != '\\') {
      record.text = line;
      m_Records.push_back(record);
      continue;
    }
    const COMMAND* command = nullptr;
    for (const COMMAND& c : commands) {
      // The colon is part of the word, so "\size" without one is an unknown command.
      if (strncasecmp(line + 1, c.word, std::strlen(c.word)) == 0) command = &c;
    }
    if (!command) {
      EventMessage("'%s' line%d : unknown command", path, number);
      return false;
    }
    std::vector<std::string> fields = Fields(line + 1);
    // The word counts as a field: "size:12" has two where three are needed and fails. Extra fields
    // are ignored.
    if (static_cast<int>(fields.size()) < 1 + command->values) {
      EventMessage("'%s' line%d : invalid param", path, number);
      return false;
    }
    record.kind = command->kind;
    switch (command->kind) {
      case SCreditRecord::SIZE:
        record.a = FloatField(fields[1]);
        record.b = FloatField(fields[2]);
        break;
      case SCreditRecord::POS:
      case SCreditRecord::LEADING:
        record.a = FloatField(fields[1]);
        break;
      case SCreditRecord::ALIGN:
        record.align = IntField(fields[1]);
        // The cast turns negative values into large ones, so a single compare refuses both -1 and
        // 3.
        if (static_cast<unsigned>(record.align) > 2) {
          EventMessage("'%s' line%d : invalid alignment", path, number);
          return false;
        }
        break;
      case SCreditRecord::COLOR: {
        auto byte = [&](int i) { return static_cast<DWORD>(IntField(fields[i])) & 0xFF; };
        // The file gives r,g,b,a but alpha goes into the top byte: "color:255,128,0,255" becomes
        // 0xFFFF8000. Larger values wrap to their low byte, 256 to 0.
        record.color = (byte(4) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
        break;
      }
    }
    m_Records.push_back(record);
  }
  return true;
}

bool CCreditText::Read(const char* path) {
  Clear();
  void* image = nullptr;
  unsigned long size = 0;
  std::string name = path ? path : "";
  if (!GetFileImageInDVA(name.data(), &image, &size) || !image) {
    EventMessage("'%s' not found", name.c_str());
    return false;
  }
  bool ok = Parse(name.c_str(), static_cast<const char*>(image), size);
  // Parse works on its own copy, so the image can be released whether or not parsing succeeded.
  ReleaseFileImage(image);
  return ok;
}
