/*
 * Turns the text of the sound list into entries, touching neither files nor the sound device.
 * ParseSoundList cuts the text into lines, Fields splits a line, Int and Float convert its
 * numbers, and a line is appended only after passing every check. The manager numbers the entries
 * by their place in the result, so a dropped line moves the play ids of all later ones down by
 * one.
 */
#include "Engine/sound/soundlist.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The fields of one line; empty fields (two TABs in a row) count as none,
// as the list's separators run together.
std::vector<std::string_view> Fields(std::string_view line) {
  // The views point into the caller's text and live no longer than it does. "a", two TABs and "b"
  // give two fields, not three.
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// "%d": optional blanks and sign, digits; what follows the number is ignored.
bool Int(std::string_view field, int* out) {
  // The copy supplies the ending NUL that strtol needs; the view itself runs straight on into the
  // next field.
  std::string s(field);
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  // ERANGE catches overflow of long itself, and the two comparisons catch values beyond int where
  // long is wider.
  if (end == s.c_str() || errno == ERANGE || v < -2147483647L - 1 || v > 2147483647L) return false;
  *out = static_cast<int>(v);
  return true;
}

bool Float(std::string_view field, float* out) {
  std::string s(field);
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  // Also refuses "inf" and "nan", which strtof accepts; with a NaN gap the manager's time
  // comparison would never let the sound start.
  if (end == s.c_str() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool Blank(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r') return false;
  return true;
}

}  // namespace

std::vector<SoundListEntry> ParseSoundList(const char* text, std::size_t size, std::vector<std::string>* problems) {
  std::vector<SoundListEntry> entries;
  if (!text) return entries;
  std::string_view all(text, size);
  // Text ends at a NUL, as the list is read as a string.
  if (std::size_t nul = all.find('\0'); nul != std::string_view::npos) all = all.substr(0, nul);
  bool header = true;
  int lineNo = 0;
  auto problem = [&](const char* what) {
    if (problems) problems->push_back("line " + std::to_string(lineNo) + ": " + what);
  };
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t nl = all.find('\n', pos);
    std::string_view line = all.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? all.size() : nl + 1;
    // Counted before blank lines and the header are skipped, so messages give the line's true
    // number in the text.
    ++lineNo;
    if (Blank(line)) continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string_view> f = Fields(line);
    if (f.size() < 13) {
      problem("fewer than 13 fields");
      continue;
    }
    SoundListEntry e;
    if (!Int(f[1], &e.soundId) || !Int(f[3], &e.isStatic) || !Int(f[4], &e.duplicates) || !Float(f[5], &e.minimumGap) ||
        !Int(f[6], &e.eaxEnvironment) || !Int(f[7], &e.loop) || !Int(f[8], &e.volume) || !Int(f[9], &e.pan) ||
        !Int(f[10], &e.x) || !Int(f[11], &e.y) || !Int(f[12], &e.stop)) {
      problem("a field is not a number");
      continue;
    }
    if (e.soundId < 0 || e.soundId >= kSoundIdCount) {
      problem("sound id outside 0..99999");
      continue;
    }
    if (f[2].size() > kSoundFileNameMax) {
      problem("file name longer than 255 characters");
      continue;
    }
    // Tested last and without leaving the loop, so each further valid line gets its own message.
    if (entries.size() >= kSoundListMaxEntries) {
      problem("more than 999 entries");
      continue;
    }
    e.file = std::string(f[2]);
    entries.push_back(std::move(e));
  }
  return entries;
}
