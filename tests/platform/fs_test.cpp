#include "platform/files/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/killpoint.h"

namespace {

std::string Fresh(const char* name) {
  std::string d = std::string(::testing::TempDir()) + name + std::to_string(::getpid());
  std::string cmd = "rm -rf '" + d + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  ::mkdir(d.c_str(), 0755);
  return d;
}

TEST(Fs, BackslashesAndCaseFallBack) {
  std::string d = Fresh("fs_case");
  ::mkdir((d + "/Data").c_str(), 0755);
  ::mkdir((d + "/Data/Texture").c_str(), 0755);
  std::ofstream(d + "/Data/Texture/Sky.BMP") << "x";
  EXPECT_EQ(plat::NormalizePath("a\\b\\c"), "a/b/c");
  EXPECT_EQ(plat::ResolvePath(d + "\\data\\TEXTURE\\sky.bmp"), d + "/Data/Texture/Sky.BMP");
  EXPECT_TRUE(plat::FileExists(d + "/DATA/texture/SKY.bmp"));
  EXPECT_TRUE(plat::FolderExists(d + "/data/texture"));
  // No match keeps what was asked for.
  EXPECT_EQ(plat::ResolvePath(d + "/data/none/x.bmp"), d + "/data/none/x.bmp");
  EXPECT_FALSE(plat::FileExists(d + "/data/none/x.bmp"));
}

TEST(Fs, ListingIsSorted) {
  std::string d = Fresh("fs_list");
  for (const char* n : {"b.txt", "a.txt", "C.txt"}) std::ofstream(d + "/" + n) << n;
  ::mkdir((d + "/sub").c_str(), 0755);
  std::vector<plat::DirEntry> e;
  ASSERT_TRUE(plat::ListFolder(d, e));
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].name, "C.txt");
  EXPECT_EQ(e[1].name, "a.txt");
  EXPECT_EQ(e[2].name, "b.txt");
  EXPECT_EQ(e[3].name, "sub");
  EXPECT_TRUE(e[3].isFolder);
  EXPECT_EQ(e[1].size, 5);
  EXPECT_FALSE(plat::ListFolder(d + "/missing", e));
}

// The child of the test below: one save of 1 MiB of new content over the
// file named in its environment.
TEST(FsChild, SaveOnce) {
  const char* file = std::getenv("QUARN_FS_SAVE_FILE");
  if (!file) GTEST_SKIP() << "run by Fs.AtomicWriteKilledAfterAnyStepLeavesOldOrNew";
  std::string big(1 << 20, 'n');
  std::_Exit(plat::WriteFileAtomic(file, big.data(), big.size()) ? 0 : 3);
}

// A save killed right after each of its writes (and its rename) leaves the
// old or the new file, never a torn one; the last kill point is the save's
// end, and a run with no kill left in it completes.
TEST(Fs, AtomicWriteKilledAfterAnyStepLeavesOldOrNew) {
  std::string d = Fresh("fs_atomic");
  std::string f = d + "/file.bin";
  killpoint::ExpectOldOrNewAfterEveryKill(
      "FsChild.SaveOnce", {"QUARN_FS_SAVE_FILE=" + f}, [&] { ASSERT_TRUE(plat::WriteFileAtomic(f, "old", 3)); },
      [&](int n) {
        std::string s;
        if (!plat::ReadWholeFile(f, s)) return -1;
        if (s == "old") return 0;
        if (s == std::string(1 << 20, 'n')) return 1;
        ADD_FAILURE() << "write " << n << ": " << s.size() << " bytes";
        return -1;
      });
}

TEST(Fs, ProgramFolder) {
  std::string folder = plat::GetProgramFolder();
  EXPECT_TRUE(plat::FolderExists(folder));
  EXPECT_NE(folder.back(), '/');
}

}  // namespace
