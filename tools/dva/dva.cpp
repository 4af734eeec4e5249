// dva: create, fill, list, extract and compact DVA archives.
//
//   dva create  <archive>
//   dva add     <archive> <disk file or folder> [<archive path>]
//   dva list    <archive> [<archive folder>]
//   dva extract <archive> [<archive path>] <disk path>
//   dva remove  <archive> <archive path>
//   dva rebuild <archive>
//   dva repair  <archive>
//
// Extract without an archive path writes the whole archive into the disk
// folder; missing parent folders of the disk path are made. Repair clears the
// records that an interrupted change left behind, which opening ignores.
//
// A folder is added with everything below it (without an archive path, its
// content goes to the root; a file without one keeps its name); files already
// in the archive are replaced. Every error is reported and ends the tool with
// status 1.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"
#include "platform/files/fs.h"

namespace {

int Fail(const char* format, const char* a = "", const char* b = "") {
  std::fprintf(stderr, "dva: ");
  std::fprintf(stderr, format, a, b);
  std::fprintf(stderr, "\n");
  return 1;
}

void Usage() {
  std::fprintf(stderr,
               "usage: dva create  <archive>\n"
               "       dva add     <archive> <disk file or folder> [<archive path>]\n"
               "       dva list    <archive> [<archive folder>]\n"
               "       dva extract <archive> [<archive path>] <disk path>\n"
               "       dva remove  <archive> <archive path>\n"
               "       dva rebuild <archive>\n"
               "       dva repair  <archive>\n");
}

std::string Trimmed(std::string p) {
  while (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  return p;
}

bool AddTree(CDVA_Manager& dva, const std::string& disk, const std::string& path) {
  if (plat::FolderExists(disk)) {
    std::string dir = path.empty() ? std::string() : path + "/";
    if (!dir.empty() && !dva.Add(dir.c_str(), nullptr, 0, true, nullptr)) {
      Fail("cannot add the folder '%s'", dir.c_str());
      return false;
    }
    std::vector<plat::DirEntry> entries;
    if (!plat::ListFolder(disk, entries)) {
      Fail("cannot list '%s'", disk.c_str());
      return false;
    }
    for (const plat::DirEntry& e : entries)
      if (!AddTree(dva, disk + "/" + e.name, dir + e.name)) return false;
    return true;
  }
  if (!plat::FileExists(disk)) {
    Fail("no such file or folder: '%s'", disk.c_str());
    return false;
  }
  if (path.empty()) {
    Fail("no archive path for '%s'", disk.c_str());
    return false;
  }
  if (!dva.AddFile(disk.c_str(), path.c_str(), true, nullptr)) {
    Fail("cannot add '%s' as '%s'", disk.c_str(), path.c_str());
    return false;
  }
  return true;
}

void List(CDVA_EntityNode* node, int depth) {
  char path[4096];
  if (depth > 0 && node->GetPath(path, sizeof path))
    std::printf("%s%s\t%u\n", path, node->IsDirectory() ? "/" : "", node->IsDirectory() ? 0u : node->m_dwImageSize);
  for (CDVA_EntityNode* child : node->m_Children) List(child, depth + 1);
}

// A name from the archive is used on disk only when it cannot leave the
// folder it is written into.
bool SafeName(const char* name) {
  return *name && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && !std::strpbrk(name, "/\\");
}

// Makes every missing folder on the way to (and including) `folder`.
bool MakeFolders(const std::string& folder) {
  for (std::size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
    plat::MakeFolder(folder.substr(0, at));
  return plat::MakeFolder(folder);
}

bool Extract(CDVA_Manager& dva, CDVA_EntityNode* node, const std::string& disk) {
  if (node->IsDirectory()) {
    if (!MakeFolders(disk)) {
      Fail("cannot make the folder '%s'", disk.c_str());
      return false;
    }
    for (CDVA_EntityNode* child : node->m_Children) {
      if (!SafeName(child->GetName())) {
        Fail("refusing the entry name '%s'", child->GetName());
        return false;
      }
      if (!Extract(dva, child, disk + "/" + child->GetName())) return false;
    }
    return true;
  }
  std::unique_ptr<CDVA_Stream> stream(dva.OpenNodeStream(node));
  std::string data(node->m_dwImageSize, '\0');
  if (!stream || stream->ReadSome(data.data(), node->m_dwImageSize) != static_cast<int>(node->m_dwImageSize)) {
    Fail("cannot read '%s' from the archive", node->GetName());
    return false;
  }
  std::size_t slash = disk.find_last_of('/');
  if (slash != std::string::npos && slash > 0) MakeFolders(disk.substr(0, slash));
  if (!plat::WriteFileAtomic(disk, data.data(), data.size())) {
    Fail("cannot write '%s'", disk.c_str());
    return false;
  }
  return true;
}

void LogToStderr(const char* line) { std::fprintf(stderr, "dva: %s\n", line); }

}  // namespace

int main(int argc, char** argv) {
  DVA_SetLogFunction(LogToStderr);
  if (argc < 3) {
    Usage();
    return 1;
  }
  std::string cmd = argv[1];
  const char* archive = argv[2];
  CDVA_Manager dva;
  auto open = [&](bool mustExist) {
    if (!dva.Open(archive, mustExist)) {
      Fail("cannot open the archive '%s'", archive);
      return false;
    }
    return true;
  };
  if (cmd == "create" && argc == 3) {
    if (plat::FileExists(archive)) return Fail("'%s' already exists", archive);
    return open(false) ? 0 : 1;
  }
  if (cmd == "add" && (argc == 4 || argc == 5)) {
    if (!open(true)) return 1;
    std::string disk = Trimmed(argv[3]);
    std::string path = argc == 5 ? Trimmed(argv[4]) : std::string();
    if (argc == 4 && !plat::FolderExists(disk)) {
      std::size_t slash = disk.find_last_of('/');
      path = slash == std::string::npos ? disk : disk.substr(slash + 1);
    }
    return AddTree(dva, disk, path) ? 0 : 1;
  }
  if (cmd == "list" && (argc == 3 || argc == 4)) {
    if (!open(true)) return 1;
    CDVA_EntityNode* start = dva.GetRoot();
    if (argc == 4) {
      std::string p = Trimmed(argv[3]) + "/";
      std::string prefixed = "root/" + p;
      start = p == "/" ? dva.GetRoot() : dva.FindFirstNode(prefixed.c_str());
      if (!start) return Fail("no folder '%s' in the archive", argv[3]);
    }
    if (start) List(start, start == dva.GetRoot() ? 0 : 1);
    return 0;
  }
  if ((cmd == "extract" || cmd == "remove") && argc >= 4 && !*argv[3]) return Fail("an empty archive path");
  if (cmd == "repair" && argc == 3) {
    if (!open(true)) return 1;
    std::size_t n = dva.GetLeftoverCount();
    if (!dva.Repair()) return Fail("cannot repair '%s'", archive);
    std::printf("%zu left-over entries cleared\n", n);
    return 0;
  }
  if (cmd == "extract" && argc == 4) {
    if (!open(true)) return 1;
    return Extract(dva, dva.GetRoot(), Trimmed(argv[3])) ? 0 : 1;
  }
  if (cmd == "extract" && argc == 5) {
    if (!open(true)) return 1;
    std::string p = argv[3];
    std::string prefixed = "root/" + p;
    CDVA_EntityNode* node = dva.FindFirstNode(prefixed.c_str());
    if (!node && p.back() != '/' && p.back() != '\\') node = dva.FindFirstNode((prefixed + "/").c_str());
    if (!node) return Fail("no '%s' in the archive", argv[3]);
    return Extract(dva, node, argv[4]) ? 0 : 1;
  }
  if (cmd == "remove" && argc == 4) {
    if (!open(true)) return 1;
    std::string p = argv[3];
    if (dva.Remove(p.c_str())) return 0;
    if (p.back() != '/' && p.back() != '\\' && dva.Remove((p + "/").c_str())) return 0;
    return Fail("cannot remove '%s'", argv[3]);
  }
  if (cmd == "rebuild" && argc == 3) {
    if (!open(true)) return 1;
    return dva.Rebuild() ? 0 : Fail("cannot rebuild '%s'", archive);
  }
  Usage();
  return 1;
}
