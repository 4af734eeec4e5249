// Fuzz helper: the input as the file "f.bin" of a tiny archive set up as the
// file layer's global archive for the life of the object.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Engine/archive/dvamanager.h"
#include "Engine/file/fileservice.h"

namespace fuzzarchive {

inline void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
}

// An archive of two slots by hand: root and "f.bin" holding the input.
inline std::string TinyArchive(const std::uint8_t* data, std::size_t size) {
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

}  // namespace fuzzarchive

struct FuzzArchive {
  FuzzArchive(const std::uint8_t* data, std::size_t size) {
    name = "/tmp/object_fuzz_" + std::to_string(::getpid()) + ".dva";
    std::string bytes = fuzzarchive::TinyArchive(data, size);
    if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    ok = dva.Open(name.c_str(), true);
    FileService::m_GlobalDVA = ok ? &dva : nullptr;
    FileService::sFS_GlobalFilePath[0] = '\0';
  }
  ~FuzzArchive() {
    FileService::m_GlobalDVA = nullptr;
    dva.Close();
    std::remove(name.c_str());
  }
  std::string name;
  CDVA_Manager dva;
  bool ok = false;
};
