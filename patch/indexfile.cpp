/*
 * Turns the lines of an index into rows spread over the parallel vectors of CIndexLists, where one
 * position means one entry in each of them. ReadIndexFile takes the quoted fields from
 * ParseIndexLine, checks them, skips duplicates and appends the rest. Successive calls share the
 * same lists and the first listing of a name and folder wins, so newer versions have to be read
 * first.
 */
#include "patch/indexfile.h"

#include <cstring>

#include "patch/pathcheck.h"
#include "platform/files/fs.h"
#include "platform/system/text.h"

int ParseIndexLine(std::FILE* file, std::string fields[4]) {
  for (int i = 0; i < 4; ++i) fields[i].clear();
  fields[3] = "0";
  char line[1024];
  if (!std::fgets(line, sizeof line, file)) return -1;
  static const std::size_t kLimit[4] = {255, 255, 1023, 255};
  int k = 1;
  bool inside = false, tooLong = false, stored[4] = {};
  for (const char* c = line; *c; ++c) {
    if (*c == '"') {
      if (inside) {
        inside = false;
        ++k;
      } else {
        inside = true;
      }
    } else if (inside && k <= 4) {
      // The first character of the size replaces the preset "0"; an empty
      // size field keeps it.
      if (!stored[k - 1]) fields[k - 1].clear(), stored[k - 1] = true;
      // Characters past the limit are dropped while the scan goes on, so the quotes still pair up;
      // the line is then reported as -2.
      if (fields[k - 1].size() >= kLimit[k - 1])
        tooLong = true;
      else
        fields[k - 1].push_back(*c);
    }
  }
  if (inside && k == 4) fields[3] = "0";  // an unclosed size field is no size
  if (tooLong) return -2;
  // Each closing quote raises k from 1, so k - 1 counts closed fields. Three and four both give 3,
  // which makes the size optional.
  return k - 1 < 3 ? k - 1 : 3;
}

bool IsIndexEntryListed(const CIndexLists& lists, const std::string& installed, const std::string& folder) {
  for (std::size_t i = 0; i < lists.installed.size(); ++i)
    if (plat::EqualNoCase(lists.installed[i], installed) && plat::EqualNoCase(lists.folders[i], folder)) return true;
  return false;
}

std::uint64_t IndexSizeNumber(const std::string& text) {
  std::uint64_t v = 0;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') break;
    unsigned d = static_cast<unsigned>(c - '0');
    // Tests before multiplying, as the product could wrap. With v = 1844674407370955161, a next
    // digit of 5 just fits and 6 returns the maximum.
    if (v > (UINT64_MAX - d) / 10) return UINT64_MAX;
    v = v * 10 + d;
  }
  return v;
}

int ReadIndexFile(const std::string& version, const std::string& path, CIndexLists& lists) {
  std::FILE* f = plat::OpenFile(path, "r");
  if (!f) return 0;
  const char* indexName = "index.dat";
  std::string fields[4];
  for (;;) {
    int r = ParseIndexLine(f, fields);
    if (r == -1) break;
    // The target folder starts with "\"; what follows is relative to the
    // game folder and must stay inside it, like both names.
    const std::string& folder = fields[2];
    // The order matters: substr(1) needs a folder that is not empty. A blank line gives r = 0 and
    // ends the whole read.
    bool safe = r == 3 && IsSafePatchName(fields[0]) && IsSafePatchName(fields[1]) && !folder.empty() &&
                (folder[0] == '\\' || folder[0] == '/') && IsSafePatchFolder(std::string_view(folder).substr(1));
    if (!safe) {
      std::fclose(f);
      return 0;
    }
    if (plat::EqualNoCase(fields[1], indexName) || IsIndexEntryListed(lists, fields[1], folder)) continue;
    std::uint64_t size = IndexSizeNumber(fields[3]);
    lists.stored.push_back(fields[0]);
    lists.installed.push_back(fields[1]);
    lists.versions.push_back(version);
    lists.folders.push_back(folder);
    // A size without a number counts as unknown.
    lists.sizes.push_back(size ? fields[3] : "0");
    lists.totalSize = size > UINT64_MAX - lists.totalSize ? UINT64_MAX : lists.totalSize + size;
  }
  std::fclose(f);
  return 1;
}
