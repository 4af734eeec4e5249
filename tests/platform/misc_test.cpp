/*
 * Checks small platform services: the seeded random sequence, module naming and loading, and
 * message boxes answered without a display. The cases share no fixture, but the message box one
 * gathers its text in a global through a sink callback. Loading a real module needs QUARN_BIN_DIR
 * in the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/system/crand.h"
#include "platform/system/dynlib.h"
#include "platform/window/msgbox.h"

TEST(Rand, FifteenBitSequence) {
  plat::SRand(1);
  // The first values of the classic sequence for seed 1.
  const int want[] = {41, 18467, 6334, 26500, 19169};
  for (int w : want) EXPECT_EQ(plat::Rand(), w);
  plat::SRand(12345);
  for (int i = 0; i < 1000; ++i) {
    int r = plat::Rand();
    EXPECT_GE(r, 0);
    EXPECT_LE(r, plat::QUARN_RAND_MAX);
  }
}

TEST(DynLib, ModuleNames) {
  // Folder and extension are dropped and the rest is lowercased before the prefix and .so go on,
  // so a name without .dll works too.
  EXPECT_EQ(plat::ModuleFileName("event.dll"), "libquarn_event.so");
  EXPECT_EQ(plat::ModuleFileName("Res.DLL"), "libquarn_res.so");
  EXPECT_EQ(plat::ModuleFileName(".\\sub\\Network"), "libquarn_network.so");
  plat::CDynLib lib;
  EXPECT_FALSE(lib.Load("no_such_module"));
  EXPECT_FALSE(lib.LastError().empty());
  EXPECT_EQ(lib.Symbol("x"), nullptr);
}

TEST(DynLib, LoadsAModuleByItsGameName) {
  const char* bin = std::getenv("QUARN_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  plat::CDynLib lib;
  ASSERT_TRUE(lib.Load("Tavrix.dll", bin)) << lib.LastError();
  using InitFn = int (*)(void*);
  InitFn init = lib.Function<InitFn>("AEX_Initialize");
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init(nullptr), 1);
  lib.Unload();
  EXPECT_FALSE(lib.IsLoaded());
}

namespace {
std::string g_logged;
void Sink(const char* line) { g_logged += line; }
}  // namespace

TEST(MessageBox, HeadlessLogsAndAnswersTheDefault) {
  ::setenv("QUARN_HEADLESS", "1", 1);
  ASSERT_TRUE(plat::IsHeadless());
  plat::SetMessageBoxLogSink(Sink);
  EXPECT_EQ(plat::MessageBoxA("Cannot Initialize Velko3D", "Error", plat::MB_OK), plat::IDOK);
  // The default button is counted among those shown: the second of Yes/No is No, the third of
  // Yes/No/Cancel is Cancel.
  EXPECT_EQ(plat::MessageBoxA("q", "c", plat::MB_YESNO | plat::MB_DEFBUTTON2), plat::IDNO);
  EXPECT_EQ(plat::MessageBoxA("q", "c", plat::MB_YESNOCANCEL | plat::MB_DEFBUTTON3), plat::IDCANCEL);
  plat::SetMessageBoxLogSink(nullptr);
  EXPECT_NE(g_logged.find("Cannot Initialize Velko3D"), std::string::npos);
}
