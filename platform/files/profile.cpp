/*
 * Reads and edits settings files in the INI form of the Win32 profile calls. A call loads the file
 * into a list of classified lines, finds its section and key there, and either copies text out or
 * changes the list and saves it whole. Because a line keeps its raw text, comments and blank lines
 * that an edit does not touch survive. While a CProfileBatch is active for a file, Load and Save
 * work on g_batch instead of the disk, and Flush writes the result.
 */
#include "platform/files/profile.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/fs.h"
#include "platform/system/text.h"

namespace plat {
namespace {

// The largest settings file we read; anything beyond is ignored.
constexpr std::size_t kMaxFileBytes = 4u << 20;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// One line of the file, classified.
struct Line {
  std::string text;      // without its line ending
  bool isSection = false;
  std::string name;      // section name, or key name
  bool isKey = false;
  std::string value;     // key value, trimmed, quotes removed
};

// The line Name = "a b" becomes the key Name with the value a b. A line without = is a key with an
// empty value; one that starts with = has no name and is no key.
Line Classify(std::string text) {
  Line l;
  std::string_view t = Trim(text);
  if (!t.empty() && t.front() == '[') {
    std::size_t close = t.find(']');
    l.isSection = true;
    l.name = std::string(Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
  } else if (!t.empty() && t.front() != ';') {
    std::size_t eq = t.find('=');
    l.isKey = true;
    l.name = std::string(Trim(t.substr(0, eq)));
    if (eq != std::string_view::npos) {
      std::string_view v = Trim(t.substr(eq + 1));
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
      l.value = std::string(v);
    }
    if (l.name.empty()) l.isKey = false;
  }
  // Moved last, because t still looks into text until here.
  l.text = std::move(text);
  return l;
}

// The file a CProfileBatch holds in memory (main thread only, as the
// settings are).
struct Batch {
  bool active = false;
  std::string file;
  std::vector<Line> lines;
  bool dirty = false;
};
Batch g_batch;

// Compares the path as text, so a batch serves only calls that spell the file exactly as its
// constructor got it.
bool InBatch(const char* file) { return g_batch.active && file && g_batch.file == file; }

std::vector<Line> Load(const char* file) {
  if (InBatch(file)) return g_batch.lines;
  std::vector<Line> lines;
  std::string data;
  // A missing file gives no lines, so readers fall back to their defaults and a write creates it.
  if (!file || !ReadWholeFile(file, data)) return lines;
  if (data.size() > kMaxFileBytes) data.resize(kMaxFileBytes);
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t nl = data.find('\n', pos);
    std::string text = data.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines.push_back(Classify(std::move(text)));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  return lines;
}

bool SaveNow(const std::vector<Line>& lines, const char* file) {
  std::string out;
  for (const Line& l : lines) {
    out += l.text;
    out += "\r\n";
  }
  // A file that already reads so is left alone: no rewrite, no wait for the disk.
  std::string current;
  if (ReadWholeFile(file, current) && current == out) return true;
  return WriteFileAtomic(file, out.data(), out.size());
}

bool Save(const std::vector<Line>& lines, const char* file) {
  if (!InBatch(file)) return SaveNow(lines, file);
  g_batch.lines = lines;
  // True here means only that the edit was kept in memory; Flush reports how the write went.
  g_batch.dirty = true;
  return true;
}

// Index of the first header of a section, or -1.
long FindSection(const std::vector<Line>& lines, const char* section) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].isSection && EqualNoCase(lines[i].name, section)) return static_cast<long>(i);
  return -1;
}

// One past the last line of the section that starts at header.
std::size_t SectionEnd(const std::vector<Line>& lines, std::size_t header) {
  std::size_t i = header + 1;
  while (i < lines.size() && !lines[i].isSection) ++i;
  return i;
}

// Takes FindSection's -1 as it is, so callers need no check of their own; of several keys with the
// same name the first is found.
long FindKey(const std::vector<Line>& lines, long header, const char* key) {
  if (header < 0) return -1;
  std::size_t end = SectionEnd(lines, static_cast<std::size_t>(header));
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i)
    if (lines[i].isKey && EqualNoCase(lines[i].name, key)) return static_cast<long>(i);
  return -1;
}

std::uint32_t CopyValue(std::string_view v, char* out, std::uint32_t size) {
  if (!out || size == 0) return 0;
  // One byte is kept for the NUL: "hello" into 4 bytes gives "hel" and returns 3.
  std::size_t n = v.size() < size - 1 ? v.size() : size - 1;
  std::memcpy(out, v.data(), n);
  out[n] = '\0';
  return static_cast<std::uint32_t>(n);
}

// Copies a list of NUL-terminated names ending in an extra NUL.
std::uint32_t CopyList(const std::vector<std::string>& names, char* out, std::uint32_t size) {
  if (!out || size == 0) return 0;
  if (size == 1) {
    out[0] = '\0';
    return 0;
  }
  std::size_t pos = 0;
  for (const std::string& n : names) {
    // One byte stays free for the closing NUL. With size 8, "ab" takes 3 bytes; "cdef" needs 5
    // more and 3 + 5 > 7, so "cde" is copied, bytes 6 and 7 become NUL and 6 is returned.
    if (pos + n.size() + 1 > size - 1) {
      // Cut: fill what fits, end in two NULs, report size-2.
      std::size_t room = size - 1 - pos;
      if (room > 0) {
        std::memcpy(out + pos, n.data(), room - 1 < n.size() ? room - 1 : n.size());
      }
      out[size - 2] = '\0';
      out[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(out + pos, n.data(), n.size());
    pos += n.size();
    out[pos++] = '\0';
  }
  out[pos] = '\0';
  return static_cast<std::uint32_t>(pos);
}

}  // namespace

// A null section asks for the section names, a null key for the key names of the section. A key
// that is present but empty gives the empty text, not the default.
std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* def, char* out,
                                       std::uint32_t size, const char* file) {
  std::vector<Line> lines = Load(file);
  if (!section) {
    std::vector<std::string> names;
    for (const Line& l : lines)
      if (l.isSection) names.push_back(l.name);
    return CopyList(names, out, size);
  }
  long header = FindSection(lines, section);
  if (!key) {
    std::vector<std::string> names;
    if (header >= 0) {
      std::size_t end = SectionEnd(lines, static_cast<std::size_t>(header));
      for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i)
        if (lines[i].isKey) names.push_back(lines[i].name);
    }
    return CopyList(names, out, size);
  }
  long k = FindKey(lines, header, key);
  if (k >= 0) return CopyValue(lines[static_cast<std::size_t>(k)].value, out, size);
  // The default is trimmed of trailing blanks, as the original functions do.
  std::string_view d = def ? std::string_view(def) : std::string_view();
  while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
  return CopyValue(d, out, size);
}

// def answers for a missing key, not for text that is no number: "12abc" gives 12 and "abc" gives
// 0.
int GetPrivateProfileIntA(const char* section, const char* key, int def, const char* file) {
  if (!section || !key) return def;
  std::vector<Line> lines = Load(file);
  long k = FindKey(lines, FindSection(lines, section), key);
  if (k < 0) return def;
  std::string_view v = lines[static_cast<std::size_t>(k)].value;
  std::size_t i = 0;
  bool neg = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
  long long n = 0;
  while (i < v.size() && v[i] >= '0' && v[i] <= '9') {
    n = n * 10 + (v[i++] - '0');
    if (n > 0xffffffffLL) n = 0xffffffffLL;  // clamp; wraps like the 32-bit original below
  }
  if (neg) n = -n;
  // The cast goes through 32 unsigned bits, so 4294967295 comes back as -1 while -5 stays -5.
  return static_cast<int>(static_cast<std::uint32_t>(n));
}

// A null key removes the section, a null value the key; removing what is not there succeeds
// without a save.
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file) {
  if (!section || !file) return false;
  std::vector<Line> lines = Load(file);
  long header = FindSection(lines, section);
  if (!key) {
    if (header < 0) return true;
    std::size_t end = SectionEnd(lines, static_cast<std::size_t>(header));
    lines.erase(lines.begin() + header, lines.begin() + static_cast<long>(end));
    return Save(lines, file);
  }
  long k = FindKey(lines, header, key);
  if (!value) {
    if (k < 0) return true;
    lines.erase(lines.begin() + k);
    return Save(lines, file);
  }
  Line entry = Classify(std::string(key) + "=" + value);
  if (k >= 0) {
    lines[static_cast<std::size_t>(k)] = std::move(entry);
  } else if (header >= 0) {
    // After the section's last non-blank line.
    std::size_t end = SectionEnd(lines, static_cast<std::size_t>(header));
    // With the header at 0, keys at 1 and 2, a blank line at 3 and the next header at 4, this goes
    // from 4 to 3, so the blank line still parts the sections. It stops right below the header
    // when the section is empty.
    std::size_t at = end;
    while (at > static_cast<std::size_t>(header) + 1 && Trim(lines[at - 1].text).empty()) --at;
    lines.insert(lines.begin() + static_cast<long>(at), std::move(entry));
  } else {
    lines.push_back(Classify("[" + std::string(section) + "]"));
    lines.push_back(std::move(entry));
  }
  return Save(lines, file);
}

// Replaces the whole body of the section, its comments and blank lines included. pairs is a run of
// NUL-terminated strings ended by an empty one; null leaves the section without lines.
bool WritePrivateProfileSectionA(const char* section, const char* pairs, const char* file) {
  if (!section || !file) return false;
  std::vector<Line> lines = Load(file);
  std::vector<Line> body;
  for (const char* p = pairs; p && *p; p += std::strlen(p) + 1) body.push_back(Classify(p));
  long header = FindSection(lines, section);
  if (header < 0) {
    lines.push_back(Classify("[" + std::string(section) + "]"));
    lines.insert(lines.end(), body.begin(), body.end());
  } else {
    std::size_t end = SectionEnd(lines, static_cast<std::size_t>(header));
    lines.erase(lines.begin() + header + 1, lines.begin() + static_cast<long>(end));
    lines.insert(lines.begin() + header + 1, body.begin(), body.end());
  }
  return Save(lines, file);
}

// Entries are rebuilt from name and value: a = "b" comes back as a=b, and a bare key as key=.
// Comments are left out.
std::uint32_t GetPrivateProfileSectionA(const char* section, char* out, std::uint32_t size, const char* file) {
  std::vector<Line> lines = Load(file);
  std::vector<std::string> entries;
  long header = section ? FindSection(lines, section) : -1;
  if (header >= 0) {
    std::size_t end = SectionEnd(lines, static_cast<std::size_t>(header));
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i)
      if (lines[i].isKey) entries.push_back(lines[i].name + "=" + lines[i].value);
  }
  return CopyList(entries, out, size);
}

CProfileBatch::CProfileBatch(const char* file) {
  // A batch made while another is active returns here and leaves g_batch, with its pending lines,
  // to the outer one.
  if (g_batch.active || !file) return;
  g_batch.lines = Load(file);
  g_batch.file = file;
  g_batch.dirty = false;
  g_batch.active = m_bActive = true;
}

CProfileBatch::~CProfileBatch() {
  if (!m_bActive) return;
  // Written before the reset below throws the lines away. The result is dropped here, so a caller
  // who needs it calls Flush first.
  Flush();
  g_batch = Batch{};
}

bool CProfileBatch::Flush() {
  if (!m_bActive || !g_batch.dirty) return true;
  g_batch.dirty = false;
  return SaveNow(g_batch.lines, g_batch.file.c_str());
}

}  // namespace plat
