// Fuzz target: any bytes as a chunk file in the data archive; search, read
// and seek through nested chunks, and read text lines.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/file/chunk.h"
#include "tests/Engine/file/tinyarchive.h"

namespace {

void Walk(CChunk* chunk, const std::uint8_t* data, std::size_t size, int depth) {
  static const DWORD ids[] = {0x10, 0x100, 0x101, 0x102, 0x110, 0x130, 0x3000};
  char buf[300];
  for (DWORD id : ids) {
    DWORD before = chunk->GetPosition();
    std::unique_ptr<CChunk> child(chunk->FindChunk(id));
    if (!child) continue;
    // A found child always moves the search on; otherwise a loop over the
    // children would get the same one for ever.
    if (chunk->GetPosition() <= before) __builtin_trap();
    if (child->IsChunkValid() && depth < 6) {
      DWORD got = 0;
      child->ReadFile(buf, 7, &got);
      child->ReadString(buf, 1, sizeof buf);
      ReadLine(child.get(), buf);
      child->SetFilePointer(size > 0 ? data[0] : 0, 0);
      if (size > 4) {
        CChunk part(child.get(), data[4]);
        part.ReadFile(buf, sizeof buf, &got);
      }
      child->SetFilePointer(0, 0);
      Walk(child.get(), data, size, depth + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = (DVA_SetLogFunction([](const char*) {}), true);
  (void)quiet;
  std::string name = "/tmp/chunk_fuzz_" + std::to_string(::getpid()) + ".dva";
  std::string bytes = fuzzarchive::TinyArchive(data, size);
  if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  CDVA_Manager dva;
  if (dva.Open(name.c_str(), true)) {
    FileService::m_GlobalDVA = &dva;
    FileService::sFS_GlobalFilePath[0] = '\0';
    CChunk root("f.bin", 0);
    if (root.IsChunkValid()) {
      Walk(&root, data, size, 0);
      char line[256];
      root.SetFilePointer(0, 0);
      while (ReadLine(&root, line) > 0) {
      }
    }
    FileService::m_GlobalDVA = nullptr;
  }
  dva.Close();
  std::remove(name.c_str());
  return 0;
}
