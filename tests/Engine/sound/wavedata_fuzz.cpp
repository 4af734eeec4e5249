// The sound-file reader on any bytes, as both kinds: a header is accepted
// only with a data extent inside the input, and reading it stays inside.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Engine/sound/wavedata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name : {"f.wav", "f.yav"}) {
    CWaveData w;
    if (!w.Open(std::make_unique<CMemoryWaveSource>(data, size), name)) continue;
    if (w.GetSize() == 0 || w.GetSize() > size) std::abort();
    std::vector<std::uint8_t> buf(w.GetSize());
    unsigned got = 0;
    w.Read(0, buf.data(), &got);
    if (got != w.GetSize()) std::abort();
    w.Rewind();
    while (w.GetBytesLeft()) {
      std::uint8_t piece[97];
      w.Read(sizeof piece, piece, &got);
      if (got == 0) break;
    }
  }
  return 0;
}
