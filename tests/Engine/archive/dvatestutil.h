// Helpers shared by the archive tests: a fresh folder, raw file access and a
// listing of an archive's whole content.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/archive/dvamanager.h"

namespace dvatest {

// Folders made by FreshDir, removed when the test program ends normally.
struct TempDirs {
  std::vector<std::string> dirs;
  ~TempDirs() {
    for (const std::string& d : dirs) std::system(("rm -rf '" + d + "'").c_str());
  }
};
inline TempDirs& MadeDirs() {
  static TempDirs dirs;
  return dirs;
}

// An empty folder of this test program's own below the test temporary folder.
inline std::string FreshDir(const std::string& name, const std::string& prefix = "dva_") {
  std::string d = std::string(::testing::TempDir()) + prefix + name + "_" + std::to_string(::getpid());
  std::string cmd = "rm -rf '" + d + "' && mkdir -p '" + d + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  MadeDirs().dirs.push_back(d);
  return d;
}

inline std::string ReadFileBytes(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

inline void WriteFileBytes(const std::string& path, const std::string& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

inline std::uint32_t Get32(const std::string& s, std::size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(s[at + 2])) << 16 | std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}
inline void Set32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}

// The content of a file in an open archive ("" for a missing file).
inline std::string ReadEntry(CDVA_Manager& dva, const char* path) {
  std::unique_ptr<CDVA_Stream> s(dva.OpenFileStream(path));
  if (!s) return "<missing>";
  std::string data(s->GetSize(), '\0');
  s->Read(data.data(), static_cast<int>(data.size()));
  return data;
}

// Every node below the root: path ("dir/" for directories) -> content.
inline void Collect(CDVA_Manager& dva, CDVA_EntityNode* node, std::map<std::string, std::string>& out) {
  char path[1024];
  if (node != dva.GetRoot() && node->GetPath(path, sizeof path)) {
    if (node->IsDirectory()) {
      out[std::string(path) + "/"] = "";
    } else {
      std::unique_ptr<CDVA_Stream> s(dva.OpenNodeStream(node));
      std::string data(node->m_dwImageSize, '\0');
      s->Read(data.data(), static_cast<int>(data.size()));
      out[path] = data;
    }
  }
  for (CDVA_EntityNode* c : node->m_Children) Collect(dva, c, out);
}

inline std::map<std::string, std::string> Content(CDVA_Manager& dva) {
  std::map<std::string, std::string> out;
  if (dva.GetRoot()) Collect(dva, dva.GetRoot(), out);
  return out;
}

}  // namespace dvatest
