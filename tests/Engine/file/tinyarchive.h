// Fuzz helper: a tiny archive of two slots built by hand, the root folder and
// the file "f.bin" holding the given bytes, for targets that read their input
// through the archive code.
#pragma once
#include <cstdint>
#include <string>

#include "tests/Engine/archive/handarchive.h"

namespace fuzzarchive {

// An archive of two slots by hand: root and "f.bin" holding the input.
inline std::string TinyArchive(const std::uint8_t* data, std::size_t size) {
  std::string rootRec, fileRec;
  handarchive::AppendRecord(rootRec, 1, 0, 0, 0, 0, 1, "root");
  std::uint32_t fileAt = 4 + static_cast<std::uint32_t>(rootRec.size());
  std::uint32_t image = fileAt + 4 + 24 + 6 + 1 + 4;
  handarchive::AppendRecord(fileRec, 2, 1, image, static_cast<std::uint32_t>(size), 0, 0, "f.bin");
  std::string a =
      handarchive::Header({4, fileAt}, static_cast<std::uint32_t>(4 + rootRec.size() + fileRec.size() + size));
  a += rootRec + fileRec;
  a.append(reinterpret_cast<const char*>(data), size);
  return a;
}

}  // namespace fuzzarchive
