// The index file reader on arbitrary bytes: never a crash, and every entry
// it keeps stays inside the game folder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "patch/indexfile.h"
#include "patch/pathcheck.h"
#include "tests/patch/fuzztempfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  patchtest::FuzzTempFile file(data, size);
  if (file.Path().empty()) return 0;
  CIndexLists lists;
  ReadIndexFile("11020", file.Path(), lists);
  for (std::size_t i = 0; i < lists.Count(); ++i)
    if (!IsSafePatchName(lists.installed[i]) || !IsSafePatchName(lists.stored[i]) ||
        !IsSafePatchFolder(std::string_view(lists.folders[i]).substr(1)))
      std::abort();
  return 0;
}
