// An archive with a "data/" folder, in a fresh folder of the running test,
// that the engine reads its files from until it goes away.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/archive/dvamanager.h"
#include "Engine/render/engine.h"
#include "tests/Engine/archive/dvatestutil.h"

namespace enginetest {

class DataArchive {
 public:
  DataArchive() = default;
  DataArchive(const DataArchive&) = delete;
  DataArchive& operator=(const DataArchive&) = delete;
  ~DataArchive() {
    if (m_dva) InitV3DFileService(const_cast<char*>(""), nullptr);
  }

  bool Open() {
    std::string dir = dvatest::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    m_dva = std::make_unique<CDVA_Manager>();
    if (!m_dva->Open((dir + "/data.dva").c_str(), false) || !Folder("")) return false;
    InitV3DFileService(const_cast<char*>("data/"), m_dva.get());
    return true;
  }
  // Paths below "data/".
  bool Put(const std::string& path, const std::string& data) {
    return m_dva->Add(("data/" + path).c_str(), data.data(), static_cast<int>(data.size()), true, nullptr);
  }
  bool Folder(const std::string& path) { return m_dva->Add(("data/" + path).c_str(), nullptr, 0, false, nullptr); }

 private:
  std::unique_ptr<CDVA_Manager> m_dva;
};

}  // namespace enginetest
