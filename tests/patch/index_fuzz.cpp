// The index file reader on arbitrary bytes: never a crash, and every entry
// it keeps stays inside the game folder.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "patch/indexfile.h"
#include "patch/pathcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::string path = "/tmp/quarn_index_fuzz_" + std::to_string(::getpid());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  CIndexLists lists;
  ReadIndexFile("11020", path, lists);
  for (std::size_t i = 0; i < lists.Count(); ++i)
    if (!IsSafePatchName(lists.installed[i]) || !IsSafePatchName(lists.stored[i]) ||
        !IsSafePatchFolder(std::string_view(lists.folders[i]).substr(1)))
      std::abort();
  return 0;
}
