// The system's memory figures, as a memory-status query gives them.
#pragma once
#include <cstdint>

namespace plat {

struct MemoryStatus {
  // Committable memory (physical memory and swap) and the part still free.
  std::uint64_t totalPageFile = 0;
  std::uint64_t availPageFile = 0;
};

// false (and zeros) when the system does not say.
bool GlobalMemoryStatus(MemoryStatus* status);

}  // namespace plat
