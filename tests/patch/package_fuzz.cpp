// The package reader (trailer and entries) on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "patch/package.h"
#include "patch/pathcheck.h"
#include "tests/patch/fuzztempfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Half the inputs get a well-formed trailer, so the entry reader is reached.
  if (size > 8 && (data[0] & 1)) {
    char t[64] = {'K', 'E', 'S', 'T', 'R', 'A', 'N', 'E', 0, 1, 0, 0, 0, 4, 0, 0, 0};
    t[17] = static_cast<char>(data[1] & 7);
    bytes.append(t, sizeof t);
  }
  patchtest::FuzzTempFile file(bytes.data(), bytes.size());
  if (file.Path().empty()) return 0;
  CPatchPackage p;
  if (p.Open(file.Path(), false, true) == 1)
    for (const auto& e : p.Entries())
      if (!IsSafePatchName(e->name) || !IsSafePatchFolder(e->folder) || e->data.size() != e->dataSize || e->dataSize == 0)
        std::abort();
  return 0;
}
