// "index.dat", the file list of one version folder on the patch server, and
// the five column lists that the auto-patcher fills from every version's
// index. A line holds four fields in double quotes: stored name, installed
// name, target folder ("\" for the game folder, \data\sound\ ...), size.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct CIndexLists {
  std::vector<std::string> versions, stored, installed, folders, sizes;
  std::uint64_t totalSize = 0;  // the sum of the size fields read
  bool Empty() const { return installed.empty() || stored.empty() || folders.empty(); }
  std::size_t Count() const { return installed.size(); }
};

// Reads one line (at most 1023 characters; a longer one is read in pieces)
// into the four fields, which it clears first (field 4 becomes "0").
// -1 at the end of the file, -2 for a field longer than its limit (255
// bytes, 1023 for the target folder), else the number of complete fields,
// at most 3.
int ParseIndexLine(std::FILE* file, std::string fields[4]);

// True when an entry of the lists has this installed name and target
// folder, letter case aside.
bool IsIndexEntryListed(const CIndexLists& lists, const std::string& installed, const std::string& folder);

// Reads `path` and appends its entries for `version`: 1, or 0 when the file
// cannot be opened or a line is unreadable (fewer than three fields, a field
// too long, or a name or folder that would lead outside the game folder);
// entries read before such a line stay in the lists. Lines installing the
// index itself, and names an earlier (newer) version listed, are skipped.
int ReadIndexFile(const std::string& version, const std::string& path, CIndexLists& lists);

// The number of a size field: its leading decimal digits (after blanks). A
// field without any, a sign, and "0" are an unknown size (0); values past 64
// bits are held at the largest.
std::uint64_t IndexSizeNumber(const std::string& text);
