// Fuzz target: any bytes as an object package file (every object loaded
// into a package, looked up by name, the level-of-detail tree built, all
// released again), and the same bytes as one object record read directly.
#include <cstdint>
#include <string>

#include "Engine/archive/dvalog.h"
#include "Engine/collision/aabbbsp.h"
#include "Engine/file/chunk.h"
#include "Engine/log/tolvlog.h"
#include "Engine/object/object.h"
#include "Engine/object/pakfile.h"
#include "tests/Engine/object/fuzzarchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = (DVA_SetLogFunction([](const char*) {}), true);
  (void)quiet;
  FuzzArchive archive(data, size);
  if (!archive.ok) return 0;
  {
    CPAKFile pak(0, "f.bin");
    pak.SeekObject("body");
    for (int i = 0; i < pak.GetObjectCount() && i < 64; ++i) {
      OBJECT_PACKAGE package{};
      pak.LoadObjectPackage(i, &package, nullptr, 0);
      ReleaseObjectPackage(&package, 0);
    }
    OBJECT_PACKAGE* packages = nullptr;
    _AABB_BSP* nodes = nullptr;
    unsigned long count = 0;
    pak.LoadLODObjectTree(&packages, &count, nullptr, &nodes);
    for (unsigned long i = 0; i < count; ++i) {
      ReleaseObjectPackage(&packages[i], 0);
      delete[] nodes[i].children;
    }
    delete[] packages;
    delete[] nodes;
  }
  // The bytes as object records one after another (vertex chains link
  // across them), all released at the end.
  CChunk file("f.bin", 0);
  OBJECT objects[4];
  for (OBJECT& o : objects) {
    ClearObject(&o);
    if (file.GetPosition() < file.GetSize()) LoadObject(&file, 0, &o, nullptr, nullptr);
  }
  for (OBJECT& o : objects) ReleaseObject(&o);
  return 0;
}
