/*
 * Builds a new archive from files held in memory: the old file is removed, folders and files are
 * added in path order, and Rebuild and Close finish it. A failing step ends the work with a
 * message.
 */
#include "tools/datagen/pack.h"

#include <algorithm>
#include <set>

#include "Engine/archive/dvamanager.h"
#include "Engine/file/textscramble.h"
#include "platform/files/fs.h"

bool PackArchive(const std::string& path, const std::vector<GeneratedFile>& files, std::string* error) {
  plat::RemoveFile(path);
  CDVA_Manager dva;
  if (!dva.Open(path.c_str(), false)) {
    *error = "cannot create the archive " + path;
    return false;
  }
  // Sorts pointers, which leaves the caller's list in its order and copies no file contents.
  std::vector<const GeneratedFile*> sorted;
  for (const GeneratedFile& f : files) sorted.push_back(&f);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->path < b->path; });
  std::set<std::string> folders;
  for (const GeneratedFile* f : sorted) {
    // Adds each folder prefix with its slash, once per archive: "data/geom/a.gnd" gives "data/",
    // then "data/geom/", before the file itself.
    for (std::size_t p = 0; (p = f->path.find('/', p)) != std::string::npos; ++p) {
      std::string folder = f->path.substr(0, p + 1);
      if (folders.insert(folder).second && !dva.Add(folder.c_str(), nullptr, 0, true, nullptr)) {
        *error = "cannot add the folder " + folder + " to " + path;
        return false;
      }
    }
    if (!dva.Add(f->path.c_str(), f->bytes.data(), static_cast<int>(f->bytes.size()), true, nullptr)) {
      *error = "cannot add " + f->path + " to " + path;
      return false;
    }
  }
  if (!dva.Rebuild()) {
    *error = "cannot rebuild " + path;
    return false;
  }
  dva.Close();
  return true;
}

// The shift of the game's scrambled data texts (font texture names and
// spacing texts): the engine's one constant, which its readers subtract.
const std::uint8_t kDataTextShift = DATA_TEXT_SHIFT;
