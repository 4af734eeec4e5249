// The weapon-table reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "game/world/charweapon.h"

// Parses at most 16 records however large the count read from the bytes is, so one input cannot
// stall a run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int count = ParseWeaponTableCount(data, size);
  for (int id = 0; id < count && id < 16; ++id) {
    WEAPON_RECORD rec;
    ParseWeaponRecord(data, size, static_cast<DWORD>(id), &rec, nullptr);
  }
  return 0;
}
