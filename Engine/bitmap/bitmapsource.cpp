#include <string>

#include "Engine/bitmap/bitmapfile.h"
#include "platform/fs.h"

// Loose files until the archive's file service reads them: the name is taken
// relative to the current folder, as the data folder sits beside the game.
bool ReadBitmapSource(FileService*, const char* name, std::vector<BYTE>& out) {
  if (!name) return false;
  std::string s;
  if (!plat::ReadWholeFile(name, s)) return false;
  out.assign(s.begin(), s.end());
  return true;
}
