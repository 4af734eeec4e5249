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

namespace {

void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
}

// An archive of two slots by hand: root and "f.bin" holding the input.
std::string TinyArchive(const std::uint8_t* data, std::size_t size) {
  std::string rootRec, fileRec;
  auto record = [](std::string& r, std::uint32_t id, std::uint32_t parent, std::uint32_t img, std::uint32_t imgSize,
                   std::uint32_t flags, const char* name) {
    std::string body;
    Put32(body, id);
    Put32(body, parent);
    Put32(body, img);
    Put32(body, imgSize);
    Put32(body, 0);
    Put32(body, flags);
    body += name;
    body.append(2, '\0');
    Put32(body, 0);
    Put32(r, static_cast<std::uint32_t>(body.size()));
    r += body;
  };
  record(rootRec, 1, 0, 0, 0, 1, "root");
  std::uint32_t fileAt = 4 + static_cast<std::uint32_t>(rootRec.size());
  std::uint32_t image = fileAt + 4 + 24 + 6 + 1 + 4;
  record(fileRec, 2, 1, image, static_cast<std::uint32_t>(size), 0, "f.bin");
  std::string a;
  Put32(a, 0x00791214);
  a.append("DVA", 4);
  Put32(a, 4);
  Put32(a, 1);
  Put32(a, 4 * 3 + 4);
  Put32(a, 3);
  Put32(a, 0xFFFFFFFF);
  Put32(a, 4);
  Put32(a, fileAt);
  Put32(a, static_cast<std::uint32_t>(4 + rootRec.size() + fileRec.size() + size));
  a += rootRec + fileRec;
  a.append(reinterpret_cast<const char*>(data), size);
  return a;
}

void Walk(CChunk* chunk, const std::uint8_t* data, std::size_t size, int depth) {
  static const DWORD ids[] = {0x10, 0x100, 0x101, 0x102, 0x110, 0x130, 0x3000};
  char buf[300];
  for (DWORD id : ids) {
    std::unique_ptr<CChunk> child(chunk->FindChunk(id));
    if (!child) continue;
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
  std::string bytes = TinyArchive(data, size);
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
