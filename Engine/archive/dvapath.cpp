/*
 * Puts the root's name before paths, cuts them at their last separator and compares names without
 * ASCII case. The functions work on text alone, so a path that passes here need not exist in the
 * archive.
 */
#include "Engine/archive/dvapath.h"

#include <cstring>

#include "Engine/archive/dvaformat.h"

bool MakeDVAPath(const char* path, std::string& prefixed) {
  if (!path) path = "";
  prefixed = DVA_ROOT_NAME;
  if (!IsDVASeparator(path[0])) prefixed += '/';
  prefixed += path;
  return prefixed.size() <= DVA_MAX_PATH;
}

bool SplitFilePath(const char* path, std::string& dir, std::string& name) {
  std::string p = path ? path : "";
  if (!p.empty() && IsDVASeparator(p.back())) {
    dir = p;
    name.clear();
    return false;
  }
  std::size_t cut = p.find_last_of("/\\");
  if (cut == std::string::npos) {
    dir.clear();
    name = p;
  } else {
    dir = p.substr(0, cut + 1);
    name = p.substr(cut + 1);
  }
  return true;
}

bool SplitDirPath(const char* path, std::string& parent, std::string& last) {
  std::string p = path ? path : "";
  if (p.empty() || !IsDVASeparator(p.back())) return false;
  // Starts before the trailing separator: "root/a/b/" has 9 bytes, so the search begins at 7 and
  // cuts at 6, giving "root/a/" and "b/". For a lone separator the start wraps to npos, and the
  // size test catches it.
  std::size_t cut = p.find_last_of("/\\", p.size() - 2);
  if (p.size() < 2 || cut == std::string::npos) {
    parent.clear();
    last = p;
  } else {
    parent = p.substr(0, cut + 1);
    last = p.substr(cut + 1);
  }
  return true;
}

bool DVA_NameEqual(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
    if (!x) return true;
  }
}
