// Fuzz helper: a tiny archive of two slots built by hand, the root folder and
// the file "f.bin" holding the given bytes, for targets that read their input
// through the archive code.
#pragma once
#include <cstdint>
#include <string>

namespace fuzzarchive {

inline void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
}

// An archive of two slots by hand: root and "f.bin" holding the input.
inline std::string TinyArchive(const std::uint8_t* data, std::size_t size) {
  std::string rootRec, fileRec;
  auto record = [](std::string& r, std::uint32_t id, std::uint32_t parent, std::uint32_t img, std::uint32_t imgSize,
                   std::uint32_t flags, const char* name) {
    std::string body;
    Put32(body, id);
    Put32(body, parent);
    Put32(body, img);
    Put32(body, imgSize);
    Put32(body, 0);
    Put32(body, flags);
    body += name;
    body.append(2, '\0');
    Put32(body, 0);
    Put32(r, static_cast<std::uint32_t>(body.size()));
    r += body;
  };
  record(rootRec, 1, 0, 0, 0, 1, "root");
  std::uint32_t fileAt = 4 + static_cast<std::uint32_t>(rootRec.size());
  std::uint32_t image = fileAt + 4 + 24 + 6 + 1 + 4;
  record(fileRec, 2, 1, image, static_cast<std::uint32_t>(size), 0, "f.bin");
  std::string a;
  Put32(a, 0x00791214);
  a.append("DVA", 4);
  Put32(a, 4);
  Put32(a, 1);
  Put32(a, 4 * 3 + 4);
  Put32(a, 3);
  Put32(a, 0xFFFFFFFF);
  Put32(a, 4);
  Put32(a, fileAt);
  Put32(a, static_cast<std::uint32_t>(4 + rootRec.size() + fileRec.size() + size));
  a += rootRec + fileRec;
  a.append(reinterpret_cast<const char*>(data), size);
  return a;
}

}  // namespace fuzzarchive
