// Loading the Network library opens the process log and starts the clock;
// unloading it frees every driver and writes the log out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/system/dynlib.h"
#include "platform/files/fs.h"
#include "tavrix/tavrix.h"

// A declaration is enough, since the test only handles pointers to it.
class CNetDriver;

namespace {

TEST(NetworkLibrary, LoadOpensTheLogAndUnloadReleasesIt) {
  const char* bin = std::getenv("QUARN_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  // The process id keeps test processes running side by side out of each other's folder.
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("netlib" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The log is opened by a relative name, so the folder must be changed before the library is
  // loaded.
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  ASSERT_TRUE(plat::WriteFileAtomic("net_log.txt", "old", 3));
  {
    plat::CDynLib lib;
    ASSERT_TRUE(lib.Load("Network", bin)) << lib.LastError();
    using MakeDriver = CNetDriver* (*)(int, int);
    // The mangled C++ name includes the parameter types, so a changed signature makes this lookup
    // fail.
    auto make = lib.Function<MakeDriver>("_Z18GetSystemNetDriverii");
    ASSERT_NE(make, nullptr);
    EXPECT_NE(make(1, 77), nullptr);
    using RealTime = int (*)();
    auto realTime = lib.Function<RealTime>("_ZN8CNetTime11GetRealTimeEv");
    ASSERT_NE(realTime, nullptr);
    int t = realTime();
    EXPECT_GE(t, 0);
    EXPECT_LT(t, 60000) << "the clock starts near 0 at load";
    LogAddNewLine("console : %s", "loaded");
  }
  // Written once lib has gone out of scope and been unloaded, so it must not reach the file.
  LogAddNewLine("after unload");
  std::string text;
  ASSERT_TRUE(plat::ReadWholeFile("net_log.txt", text));
  EXPECT_EQ(text, "console : loaded\r\n") << "replaced at load, closed at unload";
  // Go back first, so that the folder being removed is not the current one.
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

}  // namespace
