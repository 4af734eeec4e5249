// Fuzz target: any bytes as a settings file. Every list and value read from
// it is NUL-terminated inside the caller's buffer, and a key written into it
// reads back while the sections the file had stay, in and out of a batch.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/fs.h"
#include "platform/files/profile.h"

namespace {

std::string TempPath() {
  const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/profile_fuzz_" + std::to_string(::getpid()) + ".ini";
}

// A check that failed: stop here so that the input is kept.
void Require(bool ok) {
  if (!ok) __builtin_trap();
}

// The names of a double-NUL list read with a buffer of `size`: the result
// must stay inside the buffer and end in a NUL; a cut list is flagged.
std::vector<std::string> Names(const char* list, std::uint32_t n, std::uint32_t size, bool* cut) {
  Require(n < size);
  Require(list[n] == '\0');
  *cut = size >= 2 && n == size - 2;
  std::vector<std::string> names;
  for (const char* p = list; *p && p < list + n; p += std::strlen(p) + 1) names.emplace_back(p);
  return names;
}

std::vector<std::string> Sections(const char* file, bool* cut) {
  static char list[4096];
  std::uint32_t n = plat::GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, file);
  return Names(list, n, sizeof list, cut);
}

void ReadEverything(const char* file, std::uint32_t smallSize) {
  bool cut = false;
  std::vector<std::string> sections = Sections(file, &cut);
  for (std::size_t s = 0; s < sections.size() && s < 8; ++s) {
    const char* section = sections[s].c_str();
    static char keys[4096];
    std::uint32_t n = plat::GetPrivateProfileStringA(section, nullptr, "", keys, sizeof keys, file);
    std::vector<std::string> names = Names(keys, n, sizeof keys, &cut);
    for (std::size_t k = 0; k < names.size() && k < 8; ++k) {
      char value[300];
      std::uint32_t got = plat::GetPrivateProfileStringA(section, names[k].c_str(), "", value, sizeof value, file);
      // A value may hold NUL bytes of the file: the count covers them.
      Require(got < sizeof value && value[got] == '\0');
      // The same value cut to a small buffer is its beginning.
      std::vector<char> small(smallSize);
      std::uint32_t part = plat::GetPrivateProfileStringA(section, names[k].c_str(), "", small.data(), smallSize, file);
      Require(part < smallSize && part <= got && std::memcmp(small.data(), value, part) == 0 && small[part] == '\0');
      plat::GetPrivateProfileIntA(section, names[k].c_str(), 0, file);
    }
    std::vector<char> pairs(smallSize);
    std::uint32_t p = plat::GetPrivateProfileSectionA(section, pairs.data(), smallSize, file);
    Require(p < smallSize && pairs[p] == '\0');
  }
}

// Writes a key into a fresh section name and reads it back; the file's
// sections stay, with the new one last when it did not exist.
void WriteAndReadBack(const char* file) {
  bool cutBefore = false, cutAfter = false;
  std::vector<std::string> before = Sections(file, &cutBefore);
  Require(plat::WritePrivateProfileStringA("FuzzSection", "fuzzkey", "value42", file));
  char value[64];
  plat::GetPrivateProfileStringA("FuzzSection", "fuzzkey", "", value, sizeof value, file);
  Require(std::strcmp(value, "value42") == 0);
  std::vector<std::string> after = Sections(file, &cutAfter);
  if (!cutBefore && !cutAfter) {
    Require(after.size() == before.size() || after.size() == before.size() + 1);
    for (std::size_t i = 0; i < before.size(); ++i) Require(after[i] == before[i]);
    if (after.size() > before.size()) Require(after.back() == "FuzzSection");
  }
  Require(plat::WritePrivateProfileStringA("FuzzSection", "fuzzkey", nullptr, file));
  plat::GetPrivateProfileStringA("FuzzSection", "fuzzkey", "gone", value, sizeof value, file);
  Require(std::strcmp(value, "gone") == 0);
  {
    plat::CProfileBatch batch(file);
    Require(plat::WritePrivateProfileStringA("FuzzSection", "other", "7", file));
    Require(plat::GetPrivateProfileIntA("FuzzSection", "other", 0, file) == 7);
    Require(batch.Flush());
  }
  Require(plat::GetPrivateProfileIntA("FuzzSection", "other", 0, file) == 7);
  Require(plat::WritePrivateProfileStringA("FuzzSection", nullptr, nullptr, file));
  Require(plat::GetPrivateProfileIntA("FuzzSection", "other", -1, file) == -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = TempPath();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  // The first byte picks how small the cut buffers are (1 to 32).
  std::uint32_t smallSize = size > 0 ? 1 + data[0] % 32 : 1;
  {
    // Read through a batch: the file is parsed once and the many reads
    // below are served from that copy, which keeps the target fast.
    plat::CProfileBatch batch(path.c_str());
    ReadEverything(path.c_str(), smallSize);
  }
  WriteAndReadBack(path.c_str());
  plat::RemoveFile(path);
  return 0;
}
