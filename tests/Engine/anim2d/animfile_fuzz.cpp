// Fuzzing of the 2D-animation file parser.
#include <cstddef>
#include <cstdint>

#include "Engine/anim2d/animfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<ANIMFILE_ANIM> anims;
  std::string err;
  if (ParseAnimFile(data, size, &anims, &err)) {
    std::string again = WriteAnimFile(anims);
    // Written back, a parsed file must not outgrow its input; the trap turns a longer result into
    // a crash the fuzzer reports.
    if (again.size() > size) __builtin_trap();
  }
  return 0;
}
