// File lists and names of the file layer.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/archive/dvaformat.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/file/fileservice.h"

// Returns the number of names found. The caller owns the array and each string in it, all made
// with new[]; with no match the result is 0 and *names stays null.
int FindFiles(char* pattern, char*** names) {
  if (!names) return 0;
  *names = nullptr;
  CDVA_Manager* dva = FileService::m_GlobalDVA;
  if (!dva || !pattern) return 0;
  std::string path = std::string(FileService::sFS_GlobalFilePath) + pattern;
  std::vector<std::string> found;
  for (CDVA_Entity* e = dva->FindFirst(path.c_str()); e; e = dva->FindNext()) found.emplace_back(e->GetName());
  if (found.empty()) return 0;
  char** out = new char*[found.size()];
  for (std::size_t i = 0; i < found.size(); ++i) {
    out[i] = new char[found[i].size() + 1];
    std::memcpy(out[i], found[i].c_str(), found[i].size() + 1);
  }
  *names = out;
  return static_cast<int>(found.size());
}

// Sorts in place without regard to case by swapping pointers; the strings themselves do not move.
void SortFileNames(char** names, int count) {
  if (!names) return;
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (strcasecmp(names[j], names[i]) < 0) std::swap(names[i], names[j]);
}

int ExtractFileName(char* path, char* dst) {
  if (!path || !dst) return 0;
  // A slash is looked for only when the path has no backslash.
  const char* start = std::strrchr(path, '\\');
  if (!start) start = std::strrchr(path, '/');
  if (!start) start = path;
  const char* dot = std::strrchr(path, '.');
  // A dot before the last separator belongs to a directory, so it does not end the name.
  const char* end = dot && dot >= start ? dot : path + std::strlen(path);
  std::size_t n = static_cast<std::size_t>(end - start);
  std::memcpy(dst, start, n);
  dst[n] = '\0';
  // The count includes the terminating zero, and dst must have room for it.
  return static_cast<int>(n + 1);
}
