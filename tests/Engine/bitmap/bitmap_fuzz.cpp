// Any bytes as a BMP and as a TGA: the readers refuse or read within bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/bitmap/bitmapfile.h"

namespace {

void Exercise(CBitmapFile& f) {
  unsigned long key = 0, r = 0, g = 0, b = 0, a = 0;
  char next[256];
  f.GetColorKey(&key);
  f.GetNextMipmapName(next);
  f.GetAutoMipmapCount();
  f.GetPixelFormat(&r, &g, &b, &a);
  if (!f.IsValidType()) return;
  std::vector<unsigned char> pixels(f.GetBitmapSize());
  if (f.ReadBitmap(pixels.data()) != pixels.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CBMPFile bmp(data, static_cast<DWORD>(size));
  Exercise(bmp);
  CTGAFile tga(data, static_cast<DWORD>(size));
  Exercise(tga);
  return 0;
}
