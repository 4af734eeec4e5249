// Fuzz target: any bytes as an archive file; open, walk the whole tree, read
// every image, then change and compact what opened.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"
#include "tests/Engine/archive/handarchive.h"

namespace {

// A small valid archive (8 slots): root, a/, a/x.txt, y.txt, a/b/.
std::string BaseArchive() {
  struct Node {
    std::uint32_t parent, flags;
    const char* name;
    const char* image;
  } nodes[] = {{0, 1, "root", ""}, {1, 1, "a", ""}, {2, 0, "x.txt", "hello"}, {1, 0, "y.txt", "world"}, {2, 1, "b", ""}};
  std::string records, images;
  std::vector<std::uint32_t> at;
  std::uint32_t recordsSize = 4;
  for (const Node& n : nodes) recordsSize += 4 + 24 + static_cast<std::uint32_t>(std::strlen(n.name)) + 2 + 4;
  std::uint32_t image = recordsSize;
  for (std::uint32_t i = 0; i < 5; ++i) {
    const Node& n = nodes[i];
    at.push_back(4 + static_cast<std::uint32_t>(records.size()));
    handarchive::AppendRecord(records, i + 1, n.parent, image, static_cast<std::uint32_t>(std::strlen(n.image)),
                              static_cast<std::uint32_t>(4 + std::strlen(n.name) + 2 + 4), n.flags, n.name);
    images += n.image;
    image += static_cast<std::uint32_t>(std::strlen(n.image));
  }
  at.resize(7, 0xFFFFFFFF);
  std::string a = handarchive::Header(at, static_cast<std::uint32_t>(4 + records.size() + images.size()));
  return a + records + images;
}

// In memory where there is a RAM folder: the archive code flushes to disk.
std::string TempName() {
  const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/dva_open_fuzz_" + std::to_string(::getpid()) + ".dva";
}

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
  // Odd first byte: the rest patches a valid archive (offset, xor) so the
  // checks behind the header are reached; even: the bytes as they are.
  std::string bytes;
  if (data[0] & 1) {
    static const std::string base = BaseArchive();
    bytes = base;
    for (std::size_t i = 1; i + 3 < size; i += 3)
      bytes[(data[i] | data[i + 1] << 8) % bytes.size()] ^= static_cast<char>(data[i + 2]);
    if (data[size - 1] & 0x80) bytes.resize(bytes.size() - (data[size - 1] & 0x3F) % bytes.size());
  } else {
    bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (bytes.empty()) return 0;
  }
  std::string name = TempName();
  if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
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
