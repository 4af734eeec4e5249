// The gzip expand wrapper: good data, and every failure with its text.
#include "patch/gzexpand.h"

#include <gtest/gtest.h>

#include "tests/patch/patchtestutil.h"

using namespace patchtest;

namespace {

std::string RunExpand(const std::string& source, const std::string& target) {
  try {
    CGzExpand(source.c_str()).Run(target.c_str());
  } catch (CZipException e) {
    return e.GetErrorMessage();
  }
  return "ok";
}

TEST(GzExpand, ExpandsAndReportsEveryFailure) {
  std::string d = FreshDir("gz");
  std::string good = Gzip("patched content");
  std::string damaged = good;
  damaged[damaged.size() - 6] ^= 0x55;  // inside the CRC-32
  std::string wrongLength = good;
  wrongLength[wrongLength.size() - 1] ^= 0x01;
  std::string dataError = good;
  dataError[12] ^= 0xFF;
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"good", good, "ok"},
      {"empty source ends early", "", "problem with zipping/unzipping operation : 1"},
      {"plain text", "just some text\n", "problem while unzipping file"},
      {"damaged check value", damaged, "problem with zipping/unzipping operation : 1"},
      {"wrong length", wrongLength, "problem with zipping/unzipping operation : 1"},
      {"damaged data", dataError, "problem with zipping/unzipping operation : 1"},
      {"cut short", good.substr(0, good.size() / 2), "problem with zipping/unzipping operation : 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(d + "/src.gz", c.bytes);
    EXPECT_EQ(RunExpand(d + "/src.gz", d + "/out"), c.says);
  }
  // A longer target is cut to the expanded length.
  WriteFileBytes(d + "/src.gz", good);
  WriteFileBytes(d + "/out", std::string(5000, 'x'));
  ASSERT_EQ(RunExpand(d + "/src.gz", d + "/out"), "ok");
  EXPECT_EQ(ReadFileBytes(d + "/out"), "patched content");
  struct stat st{};
  ::unlink((d + "/new").c_str());
  ASSERT_EQ(RunExpand(d + "/src.gz", d + "/new"), "ok");
  ASSERT_EQ(::stat((d + "/new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(GzExpand, NamesAndOpenFailures) {
  std::string d = FreshDir("gznames");
  // The same name is refused before any file is opened (the source need not
  // exist); names that differ in case only are different names.
  EXPECT_EQ(RunExpand(d + "/a.gz", d + "/a.gz"), "target name must be different than source name");
  EXPECT_EQ(RunExpand(d + "/missing.gz", d + "/out"), "unable to open source file");
  WriteFileBytes(d + "/a.gz", Gzip("x"));
  EXPECT_EQ(RunExpand(d + "/a.gz", d + "/A.GZ"), "ok");
  EXPECT_EQ(RunExpand(d + "/a.gz", d + "/no/such/folder/out"), "unable to create target file");
  // A source name past 259 characters is the file of that whole name, never
  // the file that its first 259 characters happen to name.
  std::string prefix = d + "/" + std::string(259 - d.size() - 1, 'p');
  ASSERT_EQ(prefix.size(), 259u);
  WriteFileBytes(prefix, Gzip("the other file"));
  WriteFileBytes(prefix + ".gz", Gzip("the long name"));
  EXPECT_EQ(RunExpand(prefix + ".gz", d + "/long_out"), "ok");
  EXPECT_EQ(ReadFileBytes(d + "/long_out"), "the long name");
}

// A small gzip that expands far past the length its trailer declares stops
// at that length: no more is ever written, and the file is damaged.
TEST(GzExpand, StopsAtTheDeclaredLength) {
  std::string d = FreshDir("gzbomb");
  std::string bomb = Gzip(std::string(8 << 20, '\0'));
  ASSERT_LT(bomb.size(), 20000u);
  const std::uint32_t declared = 100000;
  for (int k = 0; k < 4; ++k) bomb[bomb.size() - 4 + k] = static_cast<char>(declared >> (8 * k));
  WriteFileBytes(d + "/bomb.gz", bomb);
  EXPECT_EQ(RunExpand(d + "/bomb.gz", d + "/out"), "problem with zipping/unzipping operation : 1");
  struct stat st{};
  ASSERT_EQ(::stat((d + "/out").c_str(), &st), 0);
  EXPECT_LE(st.st_size, static_cast<off_t>(declared));
  std::string out;
  EXPECT_EQ(GzExpandMemory(bomb, out, 64 << 20), -1);
  EXPECT_LE(out.size(), declared);
}

TEST(GzExpand, MemoryFormLimitsItsOutput) {
  std::string out;
  EXPECT_EQ(GzExpandMemory(Gzip(std::string(1000, 'a')), out, 1000), 1);
  EXPECT_EQ(out.size(), 1000u);
  EXPECT_EQ(GzExpandMemory(Gzip(std::string(1001, 'a')), out, 1000), -1);
  EXPECT_EQ(GzExpandMemory("plain", out, 1000), 0);
}

}  // namespace
