/*
 * Judges names and folders by their text alone, a folder passing only when each of its names does,
 * and puts a real folder where a link stood.
 */
#include "patch/pathcheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/fs.h"

bool IsSafePatchName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  // Without the cast, bytes from 0x80 up could be negative and fail as control characters.
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

bool IsSafePatchFolder(std::string_view folder) {
  if (folder.size() > 1023) return false;
  std::size_t start = 0;
  while (start < folder.size()) {
    std::size_t sep = folder.find_first_of("/\\", start);
    if (sep == std::string_view::npos) sep = folder.size();
    // A leading or doubled separator gives an empty name, refused here; "a\" passes, as start
    // becomes 2 and the loop ends.
    if (!IsSafePatchName(folder.substr(start, sep - start))) return false;
    start = sep + 1;
  }
  return true;
}

bool MakePatchFolder(const std::string& path) {
  std::string p = plat::NormalizePath(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // lstat sees the link itself, but would follow it if a trailing slash were left on.
  struct stat st{};
  if (::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(p.c_str());
  return plat::MakeFolder(p);
}
