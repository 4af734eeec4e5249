// Fuzz helper: the input as the file "f.bin" of a tiny archive set up as the
// file layer's global archive for the life of the object.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Engine/archive/dvamanager.h"
#include "Engine/file/fileservice.h"
#include "tests/Engine/file/tinyarchive.h"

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
