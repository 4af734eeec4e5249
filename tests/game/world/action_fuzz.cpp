// The action-file reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "game/world/charfiles.h"

// Feeds the fuzzer's bytes to ParseActionFile and releases the motions when it reports a positive
// count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MOTION* motions = nullptr;
  int n = ParseActionFile(data, size, &motions, nullptr);
  if (n > 0) ReleaseMotions(motions, n);
  return 0;
}
