// The package reader (trailer and entries) on arbitrary bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "patch/package.h"
#include "patch/pathcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::string path = "/tmp/quarn_package_fuzz_" + std::to_string(::getpid());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  // Half the inputs get a well-formed trailer, so the entry reader is reached.
  if (size > 8 && (data[0] & 1)) {
    std::uint8_t t[64] = {'K', 'E', 'S', 'T', 'R', 'A', 'N', 'E', 0, 1, 0, 0, 0, 4, 0, 0, 0};
    t[17] = data[1] & 7;
    std::fwrite(t, 1, sizeof t, f);
  }
  std::fclose(f);
  CPatchPackage p;
  if (p.Open(path, false, true) == 1)
    for (const auto& e : p.Entries())
      if (!IsSafePatchName(e->name) || !IsSafePatchFolder(e->folder) || e->data.size() != e->dataSize || e->dataSize == 0)
        std::abort();
  return 0;
}
