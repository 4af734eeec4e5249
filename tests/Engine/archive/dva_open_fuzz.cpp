// Fuzz target: any bytes as an archive file; open, walk the whole tree, read
// every image, then change and compact what opened.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"

namespace {

std::string TempName() { return "/tmp/dva_open_fuzz_" + std::to_string(::getpid()) + ".dva"; }

DVA_TRAVERSE Visit(CDVA_EntityNode* node, unsigned long user) {
  auto* dva = reinterpret_cast<CDVA_Manager*>(user);
  char path[300];
  if (node->GetPath(path, sizeof path) && node->IsDirectory()) {
    std::string pattern = std::string(path) + (path[0] ? "/*.*" : "*.*");
    for (CDVA_Entity* e = dva->FindFirst(pattern.c_str()); e; e = dva->FindNext()) {
    }
  }
  if (!node->IsDirectory()) {
    std::unique_ptr<CDVA_Stream> s(dva->OpenNodeStream(node));
    char buf[4096];
    while (s && s->ReadSome(buf, sizeof buf) > 0) {
    }
  }
  return DVA_TRAVERSE_CONTINUE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = (DVA_SetLogFunction([](const char*) {}), true);
  (void)quiet;
  if (size == 0) return 0;  // an empty file becomes a new archive: not the parser
  std::string name = TempName();
  if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  CDVA_Manager dva;
  if (dva.Open(name.c_str(), true)) {
    dva.Traverse(Visit, reinterpret_cast<unsigned long>(&dva), nullptr);
    dva.Add("fuzz/", nullptr, 0, true, nullptr);
    dva.Add("fuzz/f.bin", "abc", 3, true, nullptr);
    if (dva.GetRoot() && !dva.GetRoot()->m_Children.empty()) {
      char path[300];
      if (dva.GetRoot()->m_Children[0]->GetPath(path, sizeof path)) {
        std::string p = path;
        if (dva.GetRoot()->m_Children[0]->IsDirectory()) p += "/";
        dva.Remove(p.c_str());
      }
    }
    if (dva.Rebuild()) dva.Traverse(Visit, reinterpret_cast<unsigned long>(&dva), nullptr);
  }
  dva.Close();
  std::remove(name.c_str());
  std::remove((name + ".temp").c_str());
  return 0;
}
