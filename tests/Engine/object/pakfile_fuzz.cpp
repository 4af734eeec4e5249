// Fuzz target: any bytes as an object package file; every object is loaded
// into a package, looked up by name and released again.
#include <cstdint>
#include <string>

#include "Engine/archive/dvalog.h"
#include "Engine/log/tolvlog.h"
#include "Engine/object/object.h"
#include "Engine/object/pakfile.h"
#include "tests/Engine/object/fuzzarchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = (DVA_SetLogFunction([](const char*) {}), true);
  (void)quiet;
  FuzzArchive archive(data, size);
  if (!archive.ok) return 0;
  CPAKFile pak(0, "f.bin");
  pak.SeekObject("body");
  for (int i = 0; i < pak.GetObjectCount() && i < 64; ++i) {
    OBJECT_PACKAGE package{};
    pak.LoadObjectPackage(i, &package, nullptr, 0);
    ReleaseObjectPackage(&package, 0);
  }
  return 0;
}
