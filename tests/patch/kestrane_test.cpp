// The real patch package program on packages made by the real package tool,
// headless, with the game found through a registry file; and killed after
// each of its writes in turn, every archive must hold the old or the new
// content of each entry.
#include <gtest/gtest.h>

#include "tests/patch/patchtestutil.h"

using namespace patchtest;

namespace {

using Files = std::map<std::string, std::string>;

std::string Tool() { return std::string(std::getenv("QUARN_BIN_DIR")) + "/kestranepack"; }

struct Install {
  std::string dir, game, registry, package;
};

// A game folder, a registry naming it (with a trailing separator), and a
// package made of `entries` ("version path=content").
Install MakeSetup(const std::string& name, const std::string& version,
                const std::vector<std::tuple<int, std::string, std::string>>& entries) {
  Install s;
  s.dir = FreshDir(name);
  s.game = s.dir + "/game";
  MakeGameFolder(s.game, version);
  s.registry = s.dir + "/registry.ini";
  WriteFileBytes(s.registry, "[HKEY_LOCAL_MACHINE\\Software\\Wemba\\Quarn]\nGame Path=" + s.game + "\\\n");
  s.package = s.dir + "/patch_package";
  std::string stub = Program("kestrane");
  int i = 0;
  for (const auto& [v, path, content] : entries) {
    std::string file = s.dir + "/content" + std::to_string(i++);
    WriteFileBytes(file, content);
    // One tool run per entry: each adds to the package the last one made.
    RunResult r = patchtest::Run({Tool(), stub, s.package, std::to_string(v), path + "=" + file}, s.dir);
    EXPECT_EQ(r.status, 0) << r.output;
    stub = s.package + ".prev";
    std::system(("cp '" + s.package + "' '" + stub + "'").c_str());
  }
  if (entries.empty()) std::system(("cp '" + stub + "' '" + s.package + "'").c_str());
  return s;
}

RunResult RunPackage(const Install& s, const std::vector<std::string>& extraEnv = {},
                     const std::vector<std::string>& args = {}, rlim_t fileSizeLimit = 0) {
  std::vector<std::string> env = {"QUARN_REGISTRY=" + s.registry};
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<std::string> argv = {s.package};
  argv.insert(argv.end(), args.begin(), args.end());
  return patchtest::Run(argv, s.dir, env, "", 120, fileSizeLimit);
}

TEST(Kestrane, AppliesEntriesNotOlderThanTheInstalledVersion) {
  Install s = MakeSetup("kestrane_apply", "1.1000",
                      {{10070, "data\\old.txt", "too old"},
                       {11000, "data\\sound\\weapon\\w.wav", "w of 11000"},
                       {11010, "readme.txt", "readme of 11010"},
                       {11020, "data\\old.txt", "old.txt of 11020"},
                       {11020, "patch.txt", "Notes of the package\n"}});
  // A patch folder that is a link to elsewhere is replaced by a real one:
  // nothing is written or deleted where the link pointed.
  ::mkdir((s.dir + "/outside").c_str(), 0755);
  WriteFileBytes(s.dir + "/outside/keep.txt", "keep");
  ASSERT_EQ(::symlink((s.dir + "/outside").c_str(), (s.game + "/patch").c_str()), 0);
  RunResult r = RunPackage(s);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadFileBytes(s.dir + "/outside/keep.txt"), "keep");
  EXPECT_FALSE(Exists(s.dir + "/outside/readme.txt"));
  // The skipped first entry still counts: the first applied one is 2 of 5.
  EXPECT_NE(r.output.find("2 / 5"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("1 / 5"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("패치 내용 보시겠습니까? -> Yes"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Notes of the package"), std::string::npos) << r.output;
  EXPECT_EQ(ArchiveFiles(s.game + "/quarndata.dva"), (Files{{"data/old.txt", "old.txt of 11020"}}));
  EXPECT_EQ(ArchiveFiles(s.game + "/quarnsound.dva"),
            (Files{{"data/sound/old.wav", "old sound"}, {"data/sound/weapon/w.wav", "w of 11000"}}));
  EXPECT_EQ(ReadFileBytes(s.game + "/readme.txt"), "readme of 11010");
  EXPECT_EQ(ReadFileBytes(s.game + "/patch.txt"), "Notes of the package\n");
}

TEST(Kestrane, NoVersionAppliesEverythingAndNoPackageChangesNothing) {
  Install s = MakeSetup("kestrane_noversion", "", {{10070, "data\\x.txt", "x"}});
  WriteFileBytes(s.game + "/velko3d.ini", "[OTHER]\nA=1\n");
  RunResult r = RunPackage(s);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ArchiveFiles(s.game + "/quarndata.dva")["data/x.txt"], "x");

  Install empty = MakeSetup("kestrane_empty", "1.1000", {});
  std::string before = ReadFileBytes(empty.game + "/quarndata.dva");
  r = RunPackage(empty);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadFileBytes(empty.game + "/quarndata.dva"), before);
}

TEST(Kestrane, NotInstalledAndDamagedPackages) {
  Install s = MakeSetup("kestrane_bad", "1.1000", {{11020, "data\\n.txt", "new"}});
  WriteFileBytes(s.registry, "[HKEY_LOCAL_MACHINE\\Software\\Wemba\\Quarn]\nOther=1\n");
  RunResult r = RunPackage(s);
  EXPECT_EQ(r.status, 4) << r.output;
  EXPECT_NE(r.output.find("게임이 설치되어 있지 않습니다."), std::string::npos) << r.output;

  // A package whose trailer claims more entries than it has.
  WriteFileBytes(s.registry, "[HKEY_LOCAL_MACHINE\\Software\\Wemba\\Quarn]\nGame Path=" + s.game + "\n");
  std::string bytes = ReadFileBytes(s.package);
  bytes[bytes.size() - 64 + 17] = 9;
  WriteFileBytes(s.package, bytes);
  std::string before = ReadFileBytes(s.game + "/quarndata.dva");
  r = RunPackage(s);
  EXPECT_EQ(r.status, 3) << r.output;
  EXPECT_NE(r.output.find("파일을 모두 다운로드 받지 못하였습니다."), std::string::npos) << r.output;
  EXPECT_EQ(ReadFileBytes(s.game + "/quarndata.dva"), before);
  // The tool itself refuses names that leave the game folder.
  WriteFileBytes(s.dir + "/evil", "evil");
  r = patchtest::Run({Tool(), Program("kestrane"), s.dir + "/evil_package", "11020", "..\\..\\evil=" + s.dir + "/evil"}, s.dir);
  EXPECT_EQ(r.status, 1) << r.output;
}

// An entry that the disk takes only in part (here a file size limit) is a
// failure, and the cut file is never installed.
TEST(Kestrane, EntryCutShortOnDiskIsAFailure) {
  Install s = MakeSetup("kestrane_shortwrite", "1.1000", {{11020, "data\\big.bin", Noise(300000, 4)}});
  std::string before = ReadFileBytes(s.game + "/quarndata.dva");
  RunResult r = RunPackage(s, {}, {}, 100000);
  EXPECT_EQ(r.status, 3) << r.output;
  EXPECT_NE(r.output.find("[실패] 파일을 모두 다운로드 받지 못하였습니다."), std::string::npos) << r.output;
  EXPECT_EQ(ReadFileBytes(s.game + "/quarndata.dva"), before);
  EXPECT_FALSE(Exists(s.game + "/patch/big.bin"));
}

// The program takes no arguments: any argument gets the usage (under the
// package's own file name) and a non-zero end; nothing is applied and the
// game is not started.
TEST(Kestrane, ArgumentsGetTheUsageAndNothingElse) {
  Install s = MakeSetup("kestrane_args", "1.1000", {{11020, "data\\n.txt", "new"}});
  std::string before = ReadFileBytes(s.game + "/quarndata.dva");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-x", "y"}}) {
    SCOPED_TRACE(args[0]);
    RunResult r = RunPackage(s, {}, args);
    EXPECT_EQ(r.status, 64) << r.output;
    EXPECT_NE(r.output.find("patch_package: unknown argument '" + args[0] + "'\nusage: patch_package"), std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("QUARN Patch"), std::string::npos) << r.output;  // no dialog
    EXPECT_EQ(ReadFileBytes(s.game + "/quarndata.dva"), before);
    EXPECT_FALSE(Exists(s.game + "/patch"));
  }
}

// The installation step records the game folder with `gamepath`, in a
// registry file whose folders do not exist yet; the package finds the game
// through what it wrote, even when named by a relative path.
TEST(Kestrane, FindsTheGameTheInstallStepRecorded) {
  Install s = MakeSetup("kestrane_gamepath", "1.1000", {{11020, "data\\n.txt", "new"}});
  s.registry = s.dir + "/fresh/config/quarn/registry.ini";
  std::string gamepath = std::string(std::getenv("QUARN_BIN_DIR")) + "/gamepath";
  RunResult r = patchtest::Run({gamepath, "game"}, s.dir, {"QUARN_REGISTRY=" + s.registry});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(ReadFileBytes(s.registry).find("Game Path=" + s.game), std::string::npos) << ReadFileBytes(s.registry);
  r = RunPackage(s);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ArchiveFiles(s.game + "/quarndata.dva")["data/n.txt"], "new");

  r = patchtest::Run({gamepath, "no_such_folder"}, s.dir, {"QUARN_REGISTRY=" + s.registry});
  EXPECT_EQ(r.status, 1) << r.output;
}

// Killed right after its n-th write, for every n until a run completes: the
// archives always open, and each entry holds its old or its new content.
TEST(Kestrane, KilledAfterAnyWriteLeavesOldOrNewContent) {
  const char* preload = QUARN_KILLAFTER_LIB_PATH;
  Install s = MakeSetup("kestrane_crash", "1.1000",
                      {{11020, "data\\old.txt", Noise(300000, 1)},
                       {11020, "data\\new\\deep\\n.bin", Noise(200000, 2)},
                       {11020, "data\\sound\\old.wav", Noise(100000, 3)},
                       {11020, "readme.txt", "readme"}});
  ASSERT_EQ(std::system(("cp -r '" + s.game + "' '" + s.dir + "/pristine'").c_str()), 0);
  struct Expect {
    const char* archive;
    const char* path;
    std::string oldContent, newContent;
  } expects[] = {{"quarndata.dva", "data/old.txt", "old data", Noise(300000, 1)},
                 {"quarndata.dva", "data/new/deep/n.bin", "<missing>", Noise(200000, 2)},
                 {"quarnsound.dva", "data/sound/old.wav", "old sound", Noise(100000, 3)}};
  int kills = 0, mixed = 0;
  for (int n = 1; n < 400; ++n) {
    ASSERT_EQ(std::system(("rm -rf '" + s.game + "' && cp -r '" + s.dir + "/pristine' '" + s.game + "'").c_str()), 0);
    RunResult r = RunPackage(s, {"LD_PRELOAD=" + std::string(preload), "ASAN_OPTIONS=verify_asan_link_order=0:intercept_tls_get_addr=0",
                                 "QUARN_KILL_AFTER_WRITES=" + std::to_string(n)});
    bool killed = r.signal == SIGKILL;
    int changed = 0;
    for (const Expect& e : expects) {
      Files files = ArchiveFiles(s.game + "/" + e.archive);
      ASSERT_EQ(files.count("<unreadable>"), 0u) << "write " << n;
      std::string got = files.count(e.path) ? files[e.path] : "<missing>";
      EXPECT_TRUE(got == e.oldContent || got == e.newContent) << e.path << " after write " << n;
      changed += got == e.newContent;
    }
    std::string readme = ReadFileBytes(s.game + "/readme.txt");
    EXPECT_TRUE(readme.empty() ? !Exists(s.game + "/readme.txt") : readme == "readme") << "write " << n;
    if (!killed) {
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_EQ(changed, 3);
      break;
    }
    ++kills;
    mixed += changed > 0 && changed < 3;
  }
  EXPECT_GT(kills, 10);
  EXPECT_GT(mixed, 0);  // some kills fell between two entries
}

}  // namespace
