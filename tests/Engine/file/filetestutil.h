// An archive with a "data/" folder set up as the file layer's global archive.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Engine/archive/dvamanager.h"
#include "Engine/file/fileservice.h"
#include "Engine/file/textscramble.h"
#include "tests/Engine/archive/dvatestutil.h"

namespace filetest {

// The low byte goes first: 0x101 becomes 01 01 00 00.
inline void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
}

// A 12-byte header of id, check word and data size, then the data. The size leaves the header out:
// "inside" stores 6 in a chunk of 18 bytes.
inline std::string Chunk(std::uint32_t id, const std::string& data, std::uint32_t check = 0) {
  std::string s;
  Put32(s, id);
  Put32(s, check);
  Put32(s, static_cast<std::uint32_t>(data.size()));
  return s + data;
}

// The closing NUL is scrambled as well, so a reader has to unscramble a byte before it can tell
// that the line ends.
inline std::string Scrambled(const std::string& line) {
  std::string s;
  for (char c : line) s.push_back(char(ScrambleTextByte(BYTE(c))));
  s.push_back(char(ScrambleTextByte(0)));
  return s;
}

class DataArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = dvatest::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    dva = std::make_unique<CDVA_Manager>();
    ASSERT_TRUE(dva->Open((dir + "/data.dva").c_str(), false));
    ASSERT_TRUE(dva->Add("data/", nullptr, 0, false, nullptr));
    std::strcpy(FileService::sFS_GlobalFilePath, "data/");
    FileService::m_GlobalDVA = dva.get();
  }
  // Runs before the fixture's members are destroyed, so the global pointer is cleared while the
  // manager still exists.
  void TearDown() override {
    FileService::m_GlobalDVA = nullptr;
    FileService::sFS_GlobalFilePath[0] = '\0';
  }
  // A failed assertion here returns from this helper only; the calling test goes on.
  void Put(const std::string& path, const std::string& data) {
    ASSERT_TRUE(dva->Add(("data/" + path).c_str(), data.data(), static_cast<int>(data.size()), true, nullptr));
  }
  void Folder(const std::string& path) { ASSERT_TRUE(dva->Add(("data/" + path).c_str(), nullptr, 0, false, nullptr)); }
  std::string dir;
  std::unique_ptr<CDVA_Manager> dva;
};

}  // namespace filetest
