/*
 * Reads a bound box from a file, assembling each float from its four bytes, lowest first, so the
 * result does not depend on the host's byte order.
 */
#include <bit>
#include <cstdint>

#include "Engine/file/fileservice.h"
#include "Engine/math/boundbox.h"

void LoadBoundBox(FileService* file, _BOUNDBOX* box) {
  float* fields[6] = {&box->minx, &box->maxx, &box->miny, &box->maxy, &box->minz, &box->maxz};
  for (float* field : fields) {
    BYTE bytes[4] = {0, 0, 0, 0};
    file->ReadFile(bytes, 4);
    std::uint32_t bits = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                         std::uint32_t(bytes[3]) << 24;
    *field = std::bit_cast<float>(bits);
  }
}
