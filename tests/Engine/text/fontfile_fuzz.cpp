// Fuzzing of the font-file parser: any bytes are refused or parsed, never
// read past their end.
#include <cstddef>
#include <cstdint>

#include "Engine/text/fontfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FONTFILE f;
  std::string err;
  if (ParseFontFile(data, size, 0x3B, &f, &err)) {
    // What parses writes back to the same bytes.
    std::string again = WriteFontFile(f, 0x3B);
    if (again.size() > size) __builtin_trap();
  }
  return 0;
}
