/*
 * Fills a MemoryStatus from Linux's sysinfo call, counting swap together with physical memory.
 */
#include "platform/system/sysinfo.h"

#include <sys/sysinfo.h>

namespace plat {

bool GlobalMemoryStatus(MemoryStatus* status) {
  if (!status) return false;
  *status = MemoryStatus{};
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return false;
  // The figures are counts of mem_unit bytes; a zero unit is taken as one.
  std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  status->totalPageFile = (static_cast<std::uint64_t>(info.totalram) + info.totalswap) * unit;
  status->availPageFile = (static_cast<std::uint64_t>(info.freeram) + info.freeswap) * unit;
  return true;
}

}  // namespace plat
