// Reads arbitrary bytes as an account file: refused or read, never a crash,
// and a file that reads writes back and reads again the same.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/missions/account.h"
#include "platform/files/fs.h"

namespace {
std::filesystem::path g_dir;
void RemoveDir() {
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}
}  // namespace

// The paths the fuzzer was given (corpus folders, inputs, where its
// findings go) are relative to the folder it was started in, and it reads
// them only after this: they are made absolute, and findings go to that
// folder as they would have (its own default), for the run then works in a
// folder of its own (the account code reads and writes "account/" in the
// current folder), removed at the end.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  const std::filesystem::path start = std::filesystem::current_path();
  auto absolute = [&](const std::string& path) {
    return path.empty() || path[0] == '/' ? path : (start / path).string();
  };
  bool findingsFolder = false;
  for (int i = 0; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    if (i > 0 && !arg.empty() && arg[0] != '-') arg = absolute(arg);
    for (const std::string flag :
         {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-features_dir=", "-merge_control_file="}) {
      if (i == 0 || arg.rfind(flag, 0) != 0) continue;
      arg = flag + absolute(arg.substr(flag.size()));
      findingsFolder = findingsFolder || flag == "-artifact_prefix=" || flag == "-exact_artifact_path=";
    }
    args.push_back(arg);
  }
  if (!findingsFolder) args.push_back("-artifact_prefix=" + start.string() + "/");
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(args.size());
  *argv = pointers.data();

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
