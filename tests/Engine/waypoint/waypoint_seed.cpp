// Copies the waypoint chunks of every generated arena's ground file (what
// follows its geometry package) out of the data archive into a folder, one
// file per arena: the first inputs of the waypoint reader's fuzz corpus.
#include <cstdio>
#include <cstring>
#include <string>

#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/file/fileservice.h"

namespace {

constexpr char kGroundFolder[] = "data/geom/ground/";

// The bytes after the u32 size and the package it announces; false when the
// file is too short to hold them.
bool WaypointChunks(const char* name, std::string* out) {
  FileService f(name);
  if (f.IsValid() != 0) return false;
  DWORD size = f.GetSize(), package = 0, got = 0;
  f.ReadFile(&package, 4, &got);
  if (got != 4 || package > size - 4) return false;
  f.SetFilePointer(static_cast<int>(4 + package), 0);
  out->assign(size - 4 - package, '\0');
  if (out->empty()) return true;
  f.ReadFile(out->data(), static_cast<DWORD>(out->size()), &got);
  return got == out->size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: waypoint_seed <data archive> <corpus folder>\n");
    return 2;
  }
  DVA_SetLogFunction([](const char* line) { std::fprintf(stderr, "%s", line); });
  CDVA_Manager dva;
  if (!dva.Open(argv[1], true)) {
    std::fprintf(stderr, "waypoint_seed: cannot open %s\n", argv[1]);
    return 1;
  }
  FileService::m_GlobalDVA = &dva;
  std::snprintf(FileService::sFS_GlobalFilePath, sizeof FileService::sFS_GlobalFilePath, "%s", kGroundFolder);
  char pattern[] = "*.*";
  char** names = nullptr;
  int count = FindFiles(pattern, &names);
  int written = 0;
  for (int i = 0; i < count; ++i) {
    std::size_t len = std::strlen(names[i]);
    bool ground = len > 4 && std::strcmp(names[i] + len - 4, ".gnd") == 0;
    std::string chunks;
    if (ground && WaypointChunks(names[i], &chunks)) {
      std::string path = std::string(argv[2]) + "/" + std::string(names[i], len - 4) + ".chunks";
      std::FILE* out = std::fopen(path.c_str(), "wb");
      bool ok = out && std::fwrite(chunks.data(), 1, chunks.size(), out) == chunks.size();
      if (out && std::fclose(out) != 0) ok = false;
      if (!ok) {
        std::fprintf(stderr, "waypoint_seed: cannot write %s\n", path.c_str());
        return 1;
      }
      ++written;
    }
    delete[] names[i];
  }
  delete[] names;
  FileService::m_GlobalDVA = nullptr;
  if (written == 0) {
    std::fprintf(stderr, "waypoint_seed: no ground file in %s%s\n", argv[1], kGroundFolder);
    return 1;
  }
  return 0;
}
