// The gzip expand wrapper on arbitrary bytes, through its memory form and its
// file form.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "patch/gzexpand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string in(reinterpret_cast<const char*>(data), size), out;
  GzExpandMemory(in, out, 1 << 20);
  static std::string src = "/tmp/quarn_gzip_fuzz_" + std::to_string(::getpid()) + ".gz";
  static std::string dst = "/tmp/quarn_gzip_fuzz_" + std::to_string(::getpid()) + ".out";
  if (std::FILE* f = std::fopen(src.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
      CGzExpand(src.c_str()).Run(dst.c_str());
    } catch (CZipException e) {
      (void)e.GetErrorMessage();
    }
  }
  return 0;
}
