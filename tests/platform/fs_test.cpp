#include "platform/files/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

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

TEST(Fs, AtomicWriteLeavesOldOrNew) {
  std::string d = Fresh("fs_atomic");
  std::string f = d + "/file.bin";
  ASSERT_TRUE(plat::WriteFileAtomic(f, "old", 3));
  // A writer killed at random moments never leaves a torn file.
  for (int round = 0; round < 20; ++round) {
    pid_t pid = ::fork();
    if (pid == 0) {
      std::string big(1 << 20, 'n');
      for (;;) plat::WriteFileAtomic(f, big.data(), big.size());
    }
    ::usleep(1000 * (round % 5 + 1));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::string s;
    ASSERT_TRUE(plat::ReadWholeFile(f, s));
    EXPECT_TRUE(s == "old" || s == std::string(1 << 20, 'n')) << s.size();
  }
}

TEST(Fs, ProgramFolder) {
  std::string folder = plat::GetProgramFolder();
  EXPECT_TRUE(plat::FolderExists(folder));
  EXPECT_NE(folder.back(), '/');
}

}  // namespace
