// Reads arbitrary bytes as an account file: refused or read, never a crash,
// and a file that reads writes back and reads again the same.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/missions/account.h"
#include "platform/files/fs.h"

namespace {
std::filesystem::path g_dir;
void RemoveDir() {
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}
}  // namespace

// Works in a folder of its own, removed at the end.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = std::filesystem::temp_directory_path() / ("quarn_account_fuzz_" + std::to_string(::getpid()));
  std::filesystem::create_directories(g_dir / "account");
  if (::chdir(g_dir.c_str()) != 0) std::abort();
  std::atexit(RemoveDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::WriteFileAtomic("account/pilot", data, size);
  CMissionAccount account;
  if (account.Read("pilot")) {
    if (!account.Write()) std::abort();
    CMissionAccount again;
    if (!again.Read("pilot") || again.GetAchievementCount() != account.GetAchievementCount() ||
        again.GetChrID() != account.GetChrID() || again.GetTotalClearTime() != account.GetTotalClearTime())
      std::abort();
  }
  return 0;
}
