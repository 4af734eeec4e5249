// Writes the ground fuzz target's seeds into a folder: the ground files of
// the generated arenas. The names are fixed, so writing them again replaces
// them.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datagen/datagen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ground_fuzz_seeds <folder>\n");
    return 2;
  }
  std::vector<GeneratedFile> files;
  GenerateArenas(files);
  int written = 0;
  for (const GeneratedFile& f : files) {
    const std::string suffix = ".gnd";
    if (f.path.size() <= suffix.size() || f.path.compare(f.path.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::string out = std::string(argv[1]) + "/seed_" + f.path.substr(f.path.rfind('/') + 1);
    std::FILE* file = std::fopen(out.c_str(), "wb");
    if (!file || std::fwrite(f.bytes.data(), 1, f.bytes.size(), file) != f.bytes.size()) {
      std::fprintf(stderr, "ground_fuzz_seeds: cannot write %s\n", out.c_str());
      if (file) std::fclose(file);
      return 1;
    }
    std::fclose(file);
    ++written;
  }
  if (written == 0) {
    std::fprintf(stderr, "ground_fuzz_seeds: the generator made no ground file\n");
    return 1;
  }
  return 0;
}
